/*
 * Translates between property lists and the bytes of two protocols, and checks what comes back. A
 * UsbmuxMessage has a 16-byte header of four little-endian numbers: total length, version, type
 * and tag. A LockdownMessage has a 4-byte big-endian length before its body. For both, a reader
 * passes the header to bodyLength, reads that many bytes and gives them to the decoding function.
 * The functions keep no state, and the length limits bound what a reader has to allocate.
 */
#include "links/usbmux/UsbmuxMessage.h"

#include "base/wire/Framing.h"

namespace tessary {

namespace {

using enum UsbmuxFailure::Kind;

constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kPropertyListType = 8;
// Counts the header too, so the largest body is 1048575 - 16 = 1048559 bytes.
constexpr std::uint32_t kMaxMessageBytes = 0xFFFFF;
constexpr std::uint32_t kMaxLockdownBodyBytes = 0xFFFF;

constexpr std::int64_t kResultAccepted = 0;
constexpr std::int64_t kResultNoDevice = 2;
constexpr std::int64_t kResultRefused = 3;

// `detail` is used for result and protocolError only; the other two kinds have a fixed text.
std::string describe(UsbmuxFailure::Kind kind, const std::string& detail) {
  switch (kind) {
    case result:
      return "usbmuxd result " + detail;
    case protocolError:
      return "usbmuxd protocol error: " + detail;
    case noDevice:
      return "no USB device attached";
    case refused:
      return "the device is not listening on the port";
  }
  return detail;
}

// Lowest byte first: 0x01020304 is appended as 04 03 02 01.
void appendLittleEndian(Bytes& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back((value >> shift) & 0xFF);
}

// Goes from the fourth byte down to the first, so that the first ends up lowest: 74 00 00 00 gives
// 116. The view must hold at least four bytes; further ones are ignored, which lets bodyLength
// pass the whole header.
std::uint32_t readLittleEndian(ByteView bytes) {
  std::uint32_t value = 0;
  for (std::size_t index = 4; index-- > 0;) value = value << 8 | bytes[index];
  return value;
}

// False also when the entry is missing or is not a string.
bool holdsText(const PropertyList::Dictionary& dictionary, const std::string& key,
               std::string_view expected) {
  const auto* text = entryOf<std::string>(dictionary, key);
  return text && *text == expected;
}

}  // namespace

UsbmuxFailure::UsbmuxFailure(Kind kind, const std::string& detail)
    : std::runtime_error(describe(kind, detail)), kind_(kind) {}

Bytes UsbmuxMessage::encode(const PropertyListCodec& codec, const Dictionary& message,
                            std::uint32_t tag) {
  const Bytes body = codec.encode(message);
  // The length includes the header: a body of 100 bytes is announced as 116.
  const auto length = static_cast<std::uint32_t>(kHeaderBytes + body.size());
  Bytes bytes;
  for (const auto field : {length, kVersion, kPropertyListType, tag}) {
    appendLittleEndian(bytes, field);
  }
  append(bytes, body);
  return bytes;
}

std::size_t UsbmuxMessage::bodyLength(ByteView header) {
  const std::uint32_t length = readLittleEndian(header);
  // The lower bound keeps the subtraction below from wrapping round. A length of exactly 16 is
  // valid and means an empty body.
  if (length < kHeaderBytes || length > kMaxMessageBytes) {
    throw UsbmuxFailure(protocolError, "bad message length " + std::to_string(length));
  }
  return length - kHeaderBytes;
}

std::uint32_t UsbmuxMessage::tag(ByteView header) { return readLittleEndian(header.last(4)); }

UsbmuxMessage::Dictionary UsbmuxMessage::decodeBody(const PropertyListCodec& codec, ByteView body) {
  // A message without a body counts as an empty dictionary and is not given to the codec, which is
  // asked for a dictionary only when there are bytes.
  if (body.empty()) return {};
  auto message = codec.decode(body);
  if (!message) throw UsbmuxFailure(protocolError, "non-dictionary message");
  return std::move(*message);
}

std::optional<UsbmuxDevice> UsbmuxMessage::device(const Dictionary& entry) {
  const auto* properties = entryOf<Dictionary>(entry, "Properties");
  // Entries with any other connection type are left out, so the lists hold devices on a cable
  // only.
  if (!properties || !holdsText(*properties, "ConnectionType", "USB")) return std::nullopt;
  const auto* deviceID = entryOf<std::int64_t>(*properties, "DeviceID");
  const auto* serial = entryOf<std::string>(*properties, "SerialNumber");
  if (!deviceID || !serial) return std::nullopt;
  return UsbmuxDevice{.deviceID = *deviceID, .udid = *serial};
}

std::vector<UsbmuxDevice> UsbmuxMessage::deviceList(const Dictionary& reply) {
  const auto* list = entryOf<PropertyList::Array>(reply, "DeviceList");
  if (!list) return {};
  std::vector<UsbmuxDevice> devices;
  for (const PropertyList& item : *list) {
    const auto* entry = std::get_if<Dictionary>(&item.value);
    // An item that is not a dictionary empties the whole result, whereas a dictionary that
    // device() declines is merely skipped.
    if (!entry) return {};
    if (auto found = device(*entry)) devices.push_back(std::move(*found));
  }
  return devices;
}

void UsbmuxMessage::checkConnectReply(const Dictionary& reply) {
  if (!holdsText(reply, "MessageType", "Result")) {
    throw UsbmuxFailure(protocolError, "unexpected reply to Connect");
  }
  const auto* entry = entryOf<std::int64_t>(reply, "Number");
  // A reply without a number becomes -1, which matches no known result and so ends as "usbmuxd
  // result -1".
  const std::int64_t number = entry ? *entry : -1;
  if (number == kResultNoDevice) throw UsbmuxFailure(noDevice);
  if (number == kResultRefused) throw UsbmuxFailure(refused);
  if (number != kResultAccepted) throw UsbmuxFailure(result, std::to_string(number));
}

Bytes LockdownMessage::encode(const PropertyListCodec& codec,
                              const PropertyList::Dictionary& message) {
  return frame(codec.encode(message));
}

std::size_t LockdownMessage::bodyLength(ByteView header) {
  const std::uint32_t length = readBigEndian32(header);
  // Unlike the multiplexer's, this length leaves out the header and is returned as it is. Zero is
  // refused, because a reply always needs a body.
  if (length == 0 || length > kMaxLockdownBodyBytes) {
    throw UsbmuxFailure(protocolError, "bad lockdown reply length " + std::to_string(length));
  }
  return length;
}

std::string LockdownMessage::decodeDeviceName(const PropertyListCodec& codec, ByteView body) {
  const auto reply = codec.decode(body);
  const auto* name = reply ? entryOf<std::string>(*reply, "Value") : nullptr;
  // An undecodable body, a missing "Value" and an empty name all give the same failure that
  // Usbmux::deviceName uses for its time limit.
  if (!name || name->empty()) throw notAnswered();
  return *name;
}

UsbmuxFailure LockdownMessage::notAnswered() {
  return UsbmuxFailure(protocolError, "lockdown GetValue(DeviceName) not answered");
}

}  // namespace tessary
