/*
 * Plays the multiplexer's daemon to the real client and device watcher, with a fuzz script
 * choosing what happens. The script's commands start a watcher or dials, pick one of the
 * connections these open on the fake network, and send bytes to it. A teardown then follows, after
 * which no connection may be left open.
 */
#include "base/wire/Framing.h"
#include "fuzz/targets/Script.h"
#include "fuzz/targets/Targets.h"
#include "links/usbmux/UsbmuxDeviceWatcher.h"
#include "linux/plist/XmlPropertyListCodec.h"
#include "support/FakeNetwork.h"

namespace tessary::Fuzz {

namespace {

using State = Connection::State;

/// `body` behind the multiplexer's header, of which a client reads only the length.
Bytes withHeader(std::string_view body) {
  Bytes bytes(UsbmuxMessage::kHeaderBytes);
  const std::size_t length = bytes.size() + body.size();
  // The length goes out lowest byte first and counts the header too: a total of 300 is written as
  // 2C 01 00 00.
  for (int index = 0; index < 4; ++index) bytes[index] = (length >> 8 * index) & 0xFF;
  append(bytes, asBytes(body));
  return bytes;
}

/// Plays the daemon. It speaks on the connection that "!accept N" chose, counted from the first.
class UsbmuxPlay {
 public:
  void play(ByteView input) {
    Script(scheduler_, [this](auto& body) { deliver(withHeader(body)); }, commands()).play(input);
    // The watcher and the dials must end before the queue is run dry, or the check below would
    // meet connections still in use.
    watcher_.reset();
    for (auto& dial : dials_) dial.cancel();
    scheduler_.runUntilIdle();
    for (const auto& connection : network_.connections) {
      require(connection->state() == State::cancelled, "every connection is closed in the end");
    }
  }

 private:
  Script::Commands commands() {
    return {
        {"watch", [this](auto&) { watcher_.emplace(scheduler_, usbmux_, checkDevices); }},
        {"dial", [this](auto& udid) { dials_.push_back(scheduler_.start(dialAndClose(udid))); }},
        {"accept", [this](auto& index) { accept(leadingNumber(index)); }},
        {"lockdown", [this](auto& body) { deliver(frame(asBytes(body))); }},
        {"raw", [this](auto& bytes) { deliver(asBytes(bytes)); }},
        {"hangUp", [this](auto&) { current_->endStream(); }},
    };
  }

  static void checkDevices(const std::vector<UsbmuxDevice>& devices) {
    require(std::ranges::is_sorted(devices, {}, &UsbmuxDevice::udid), "devices come sorted");
    for (const UsbmuxDevice& device : devices) require(device.name != "", "no name is empty");
  }

  Task<> dialAndClose(std::string udid) {
    std::optional<std::string> wanted;
    // An empty argument asks for no particular device, rather than for one whose udid is empty.
    if (!udid.empty()) wanted = udid;
    const ConnectionPtr tunnel = co_await usbmux_.dial(wanted, 9012, scheduler_.mainQueue());
    tunnel->cancel();
  }

  void accept(std::size_t index) {
    // Scripts may name any number, so one beyond the connections opened so far changes nothing.
    if (index >= network_.connections.size()) return;
    current_ = network_.connections[index];
    // A connection that has already ended can become the current one but is not brought back to
    // life.
    if (current_->state() == State::preparing) current_->setState(State::ready);
  }

  void deliver(ByteView bytes) {
    if (current_->state() == State::ready) current_->deliver(bytes);
  }

  FakeNetwork network_;
  XmlPropertyListCodec codec_;
  Usbmux usbmux_{network_, codec_};
  ManualScheduler scheduler_;
  std::optional<UsbmuxDeviceWatcher> watcher_;
  std::vector<Running<void>> dials_;
  // Stands outside the network's list, so that deliver and hangUp have a target before the first
  // accept and the closing check passes it over.
  std::shared_ptr<FakeConnection> current_ = std::make_shared<FakeConnection>();
};

}  // namespace

void playUsbmux(ByteView input) { UsbmuxPlay().play(input); }

}  // namespace tessary::Fuzz
