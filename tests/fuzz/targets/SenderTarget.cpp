/*
 * Plays scripts against a complete sender session on a fake platform. Lines act as messages from
 * the receiver, and commands start sessions, answer dials or make the system refuse things. Hooks
 * record what the session asks of the system. After the script the session must recover from
 * whatever happened, then leave nothing behind once destroyed, and none of the recorded requests
 * may be absurd.
 */
#include <cmath>

#include "base/wire/Framing.h"
#include "fuzz/targets/Script.h"
#include "fuzz/targets/Targets.h"
#include "links/pairing/AndroidPinnedTLS.h"
#include "links/pairing/PairingTransport.h"
#include "sender/MacSender.h"
#include "support/session/FakePlatform.h"

namespace tessary::Fuzz {

namespace {

using State = Connection::State;

const std::string kReceiverID = "0A1B2C3D-0000-4000-8000-123456789ABC";
const HostPort kReceiverAddress{"192.0.2.7", 9012};
constexpr std::int64_t kMaxSidePixels = 8192;

bool mentions(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

// Both sides must be positive, and neither may exceed the limit.
bool isSaneSize(std::int64_t width, std::int64_t height) {
  return std::min(width, height) > 0 && std::max(width, height) <= kMaxSidePixels;
}

bool isDatagramFlow(const FakeConnection& connection) {
  return connection.parameters.transport == NetworkParameters::Transport::datagram;
}

class SenderPlay : FakePlatform {
 public:
  void play(ByteView input) {
    Script(
        scheduler, [this](auto& message) { deliver(frame(asBytes(message))); }, commands())
        .play(input);
    // The order matters: recovery needs the session alive, while the check for leftovers needs it
    // destroyed and a minute passed, so that its pending work has ended.
    checkThatItRecovers();
    sender_.reset();
    scheduler.advance(1min);
    checkNothingIsLeft();
    checkWhatWasAskedOfTheSystem();
  }

 private:
  Script::Commands commands() {
    return {
        {"start", [this](auto& words) { start(words); }},
        {"answer", [this](auto& certificate) { answer(certificate); }},
        {"raw", [this](auto& bytes) { deliver(asBytes(bytes)); }},
        {"break", [this](auto&) { breakLink(); }},
        {"stall", [this](auto& flag) { link().setStalled(flag == "1"); }},
        {"size", [this](auto& choice) { chooseSize(choice); }},
        {"repaint", [this](auto&) { displays.repaint(); }},
        {"stopCapture", [this](auto&) { displays.stopCaptures({}); }},
        {"refuseCapture", [this](auto& flag) { displays.refusesCapture = flag == "1"; }},
        {"refuseHiDPI", [this](auto& flag) { displays.refusesHiDPI = flag == "1"; }},
        {"refuseModes", [this](auto& flag) { refusesModes_ = flag == "1"; }},
        {"lockKeychain", [this](auto& flag) { keychain.locked = flag == "1"; }},
    };
  }

  /// A new session, which extends the desktop over USB unless `words` say otherwise.
  void start(const std::string& words) {
    // The old session goes first, and its queued work runs out before the hooks and options
    // change. The old hello goes too, so that chooseSize() cannot use it with the new session.
    sender_.reset();
    hello_.reset();
    scheduler.runUntilIdle();
    defaults.set("localCursor", mentions(words, "cursor"));
    pointer.at = Point{2000, 100};
    displays.rendersPreviews = false;
    displays.accepts = [this](const SoftwareDisplaySettings& settings) {
      // Recorded before the answer, so refused requests are checked for sane sizes as well.
      modeRequests_.push_back(settings);
      return !refusesModes_;
    };
    encoders.offers = [this, hasHevc = mentions(words, "hevc")](const EncoderSettings& settings) {
      encoderRequests_.push_back(settings);
      // H.264 is on offer in any case; HEVC needs the word "hevc".
      return hasHevc || settings.codec == VideoCodec::h264;
    };
    const SenderOptions options = optionsFor(words);
    extends_ = options.mode == CaptureMode::extend;
    sender_.emplace(services(), options);
    // The callbacks are set before the start is scheduled, so no early hello or disconnect is
    // missed.
    sender_->callbacks().onHello = [this](PhoneInfo hello) { hello_ = std::move(hello); };
    sender_->callbacks().onDisconnected = [this] { end(); };
    scheduler.start(runAsOwner());
  }

  // A start that fails with a runtime error ends the session as a disconnect does. Other
  // exceptions, such as the std::logic_error of require(), are not caught here.
  Task<> runAsOwner() {
    try {
      co_await sender_->start();
    } catch (const std::runtime_error&) {
      end();
    }
  }

  // Stops the sender but keeps the object, since this can run inside one of its own callbacks.
  // Clearing the flag also tells checkThatItRecovers() to expect nothing more.
  void end() {
    sender_->stop();
    extends_ = false;
  }

  SenderOptions optionsFor(const std::string& words) {
    SenderOptions options{
        .transport = UsbTransport{"udid", 9012},
        .name = "Pad",
        .mode = mentions(words, "mirror") ? CaptureMode::mirror : CaptureMode::extend,
        .quality = mentions(words, "balanced") ? StreamQuality::balanced : StreamQuality::best,
        .displaySerial = 255};
    // "wifi" is handled later and wins if both words are present.
    if (mentions(words, "accessory")) options.transport = AccessoryTransport{"serial"};
    if (!mentions(words, "wifi")) return options;

    options.transport = TcpTransport{kReceiverAddress};
    options.wirelessPairingID = kReceiverID;
    if (mentions(words, "android")) {
      // Reads the pin stored for this receiver, so an earlier session in the same script can
      // affect this one; with none stored it is empty.
      options.androidTLSPin = AndroidPinnedTLS(keychain).read(kReceiverID).value_or(Bytes());
    }
    return options;
  }

  /// The newest connection that is no cursor flow.
  FakeConnection& link() {
    // Searches from the back, so after a reconnect the messages go to the new link.
    const auto found = std::find_if(network.connections.rbegin(), network.connections.rend(),
                                    [](auto& connection) { return !isDatagramFlow(*connection); });
    return found == network.connections.rend() ? *nobody_ : **found;
  }

  void deliver(ByteView bytes) {
    // Bytes for a connection that is not ready are dropped, as a peer could not send them yet.
    if (link().state() == State::ready) link().deliver(bytes);
  }

  /// Every dial under way succeeds, if it accepts this certificate.
  void answer(const std::string& certificate) {
    for (const auto& connection : network.connections) {
      if (connection->state() != State::preparing) continue;
      const auto* tls = std::get_if<CertificateTls>(&connection->parameters.tls);
      // A dial without certificate TLS has nothing to verify and succeeds with any argument.
      const bool isAccepted = !tls || tls->verifyPeer(asBytes(certificate));
      // The path and cipher are set before the state, so they are in place when the session reacts
      // to it.
      connection->path = pathOver(InterfaceType::wifi, kReceiverAddress);
      connection->cipherSuite = PairingTransport::cipher;
      connection->setState(isAccepted ? State::ready : State::failed);
    }
  }

  void breakLink() { link().setState(State::failed, std::make_error_code(std::errc::broken_pipe)); }

  void chooseSize(const std::string& name) {
    const auto choice = fromRawValue<DisplaySize>(name);
    // Needs a known size name and a hello from the current session; otherwise the command does
    // nothing.
    if (!choice || !hello_) return;
    // The result is dropped: the call is there to run the calculation on whatever sizes the hello
    // claims.
    sender_->displaySizeOutcomes(*hello_);
    sender_->setDisplaySize(*choice, *hello_);
  }

  /// Whatever went before, a session that accepts a sound hello on a sound system comes to show it.
  void checkThatItRecovers() {
    // Lifts the refusals that a script may have left switched on, and forgets the hello so that
    // only a fresh one counts below.
    refusesModes_ = displays.refusesCapture = displays.refusesHiDPI = false;
    hello_.reset();
    const auto showsIt = [&] {
      return displays.captures.size() == 1 &&
             displays.bounds(displays.captures[0]->display).size == Size{602, 942};
    };
    // Repeats the hello every two seconds, for up to 30 rounds. Ends at once for a mirroring or
    // ended session, because the flag is false then.
    for (Duration waited{}; extends_ && !showsIt(); waited += 2s) {
      require(waited < 1min, "a session recovers");
      deliver(frame(asBytes(helloText(1204, 1884, R"(,"id":"last")"))));
      scheduler.advance(2s);
      // Recovery is promised only to a session that took this very hello, known by its id, and
      // whose link is still up. Otherwise the check ends without a failure.
      if (!hello_ || hello_->id != "last" || link().state() != State::ready) return;
    }
  }

  void checkNothingIsLeft() const {
    // The one that remains is the main display.
    require(displays.monitors.size() == 1, "a stopped session leaves no monitor");
    require(displays.captures.empty(), "a stopped session captures nothing");
    for (const auto& connection : network.connections) {
      require(connection->state() == State::cancelled, "a stopped session closes its connections");
    }
  }

  void checkWhatWasAskedOfTheSystem() const {
    for (const SoftwareDisplaySettings& mode : modeRequests_) {
      // A HiDPI mode has two pixels a point, so the limit of 8192 allows 4096 points a side.
      const int scale = mode.hiDPI ? 2 : 1;
      require(isSaneSize(mode.pointsWide * scale, mode.pointsHigh * scale), "a mode is sane");
    }
    for (const EncoderSettings& settings : encoderRequests_) {
      require(isSaneSize(settings.width, settings.height), "an encoder has a sane size");
      require(settings.width % 2 == 0 && settings.height % 2 == 0, "an encoder has even sides");
    }
    for (const MouseEvent& event : input.mouse) {
      // One infinite or NaN coordinate is enough to make the sum not finite, so a single test
      // covers both.
      require(std::isfinite(event.location.x + event.location.y), "input lands somewhere");
    }
  }

  // Takes the commands that arrive while there is no link, so link() can return a reference in any
  // case.
  std::shared_ptr<FakeConnection> nobody_ = std::make_shared<FakeConnection>();
  bool refusesModes_ = false;
  /// A session that extends the desktop is under way.
  bool extends_ = false;
  // Collected over all sessions of a script and checked at its end.
  std::vector<SoftwareDisplaySettings> modeRequests_;
  std::vector<EncoderSettings> encoderRequests_;
  std::optional<PhoneInfo> hello_;
  // Declared last and so destroyed first, while the members that its callbacks write to still
  // exist.
  std::optional<MacSender> sender_;
};

}  // namespace

// Each input gets a new platform, so a finding does not depend on the inputs played before it.
void playSender(ByteView input) { SenderPlay().play(input); }

}  // namespace tessary::Fuzz
