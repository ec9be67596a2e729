/*
 * Decides whether an incoming connection may go on to the receiver. It sends a challenge with a
 * fresh nonce, waits for a pair request that repeats it, and compares the sender's credential with
 * the one stored under its name; a sender that does not match is put to the user. A refusal gives
 * an empty result, a wrong or missing answer an exception, and success an admission whose function
 * adds the nonce to the outgoing hello.
 */
#include "device/core/AndroidEntrance.h"

#include "base/log/Log.h"
#include "base/text/Encoding.h"
#include "base/wire/Framing.h"
#include "base/wire/Json.h"
#include "links/pairing/Crypto.h"
#include "links/pairing/PairingSecrets.h"
#include "links/pairing/ReceiverCertificate.h"
#include "platform/Await.h"

namespace tessary {

namespace {

constexpr const char* kTrustedComputers = "trusted-computers";
constexpr std::size_t kPieceBytes = 65'536;
constexpr std::size_t kMaxNameCharacters = 80;
/// A sender gives up on a link that has been silent for five seconds.
constexpr Duration kKeepAliveInterval = 2s;

Task<Bytes> readBytes(OwnedConnection& connection, std::size_t count) {
  auto bytes = co_await connection.receiveExactly(count);
  if (!bytes) throw std::runtime_error("it did not answer the challenge");
  co_return std::move(*bytes);
}

/// Null for a picture, which a sender that is coming back sends from the start. Only a piece of it
/// is held at a time.
Task<Json> readMessage(OwnedConnection& connection) {
  Bytes piece;
  // The header gives the length of the body. One of 100,000 bytes is read as 65,536 and then
  // 34,464, the second piece replacing the first.
  for (std::size_t left = readBigEndian32(co_await readBytes(connection, kFrameHeaderBytes));
       left > 0; left -= piece.size()) {
    piece = co_await readBytes(connection, std::min(left, kPieceBytes));
  }
  co_return parseJsonObject(piece).value_or(Json());
}

}  // namespace

AndroidEntrance::AndroidEntrance(DeviceIdentity& identity, PairingPrompt& prompt,
                                 const Clock& clock)
    : WirelessEntrance(ReceiverCertificate(identity, clock).parameters()),
      identity_(identity),
      prompt_(prompt) {}

std::optional<AdvertisedService> AndroidEntrance::advertisement(AdvertisedService service) const {
  service.txt["security"] = "android-tls2";
  return WirelessEntrance::advertisement(std::move(service));
}

Task<std::optional<Entrance::Admission>> AndroidEntrance::admit(OwnedConnection& connection) {
  const std::string nonce = encodeHex(PairingTransport::createKey());
  co_await connection.send(
      frameJson({{"type", "pairingChallenge"}, {"id", identity_.installID()}, {"nonce", nonce}}));
  const Computer computer = co_await readPairRequest(connection, nonce);

  if (!isTrusted(computer)) {
    const bool isAccepted = co_await askUser(connection, computer.name);
    Log::info("pairing with {} {}", computer.name, isAccepted ? "accepted" : "declined");
    if (!isAccepted) {
      co_await connection.send(frameJson({{"type", "pairingDeclined"}}));
      co_return std::nullopt;
    }
    // Stored once accepted, so the same name and credential pass without a question next time.
    identity_.store(kTrustedComputers, computer.name, computer.credential);
  }
  // The nonce is captured by value, because the function is called after this coroutine has ended.
  co_return Admission{.amendHello = [nonce](Json hello) {
    hello["pairingNonce"] = nonce;
    // The sender's first keyframe may have gone by during the challenge.
    return std::vector<Json>{hello, Json{{"type", "kf"}}};
  }};
}

Task<AndroidEntrance::Computer> AndroidEntrance::readPairRequest(OwnedConnection& connection,
                                                                 const std::string& nonce) {
  Json message;
  while (jsonString(message, "type") != "pairRequest") message = co_await readMessage(connection);
  // A missing or malformed credential becomes empty and then fails the length check below.
  Bytes credential = decodeHex(jsonString(message, "credential").value_or("")).value_or(Bytes());
  if (jsonString(message, "nonce") != nonce || credential.size() != PairingSecrets::kSecretBytes) {
    throw std::runtime_error("its answer to the challenge is wrong");
  }
  // The name is cut before control characters are escaped, so the final text can be longer than
  // 80.
  const std::string name =
      firstCharacters(jsonString(message, "name").value_or("Mac"), kMaxNameCharacters);
  co_return Computer{escapingControlCharacters(name), std::move(credential)};
}

bool AndroidEntrance::isTrusted(const Computer& computer) const {
  // The name is just the key for the lookup: another credential under a known name does not match
  // and leads to the question again.
  const auto stored = identity_.read(kTrustedComputers, computer.name);
  return stored && Crypto::equalInConstantTime(*stored, computer.credential);
}

Task<bool> AndroidEntrance::askUser(OwnedConnection& connection, const std::string& computerName) {
  const QueuePtr queue = (co_await CurrentContext()).queue;
  // Both are held by the coroutine, because the callback below returns at once while the question
  // and the pings have to last until the answer.
  Timer keepAlive;
  std::unique_ptr<Activity> question;
  co_return co_await awaitCallback<bool>([&](Completion<bool> done) {
    question = prompt_.ask(computerName, done);
    keepAlive = Timer::every(queue, kKeepAliveInterval, kKeepAliveInterval, [&connection, done] {
      connection.get().send(frameJson({{"type", "ping"}}), [done](std::error_code error) {
        // A failed ping ends the wait with its error, so a lost connection does not leave the
        // coroutine waiting for the user.
        if (error) done.fail(error);
      });
    });
  });
}

}  // namespace tessary
