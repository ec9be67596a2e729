/*
 * Plays Android and Apple receivers that pair with a session, and checks what is stored, what is
 * sent and what the status says. An Android receiver shows a certificate, sends a challenge and
 * confirms it in its hello, and then its certificate is pinned. An Apple receiver hands over a key
 * on the cable, which later Wi-Fi dials need. The later tests move the keychain to its own thread
 * and hold it at a prompt, to show that the session goes on, stops or redials meanwhile.
 */
#include "base/text/Encoding.h"
#include "links/pairing/AndroidPinnedTLS.h"
#include "sender/SessionTest.h"

namespace tessary {
namespace {

// A nonce is 64 hexadecimal digits. The tests below show that 63 digits, or the letter g, end the
// connection.
const std::string kNonce(64, 'A');

std::string challenge(const std::string& nonce = kNonce) {
  return fmt::format(R"({{"type":"pairingChallenge","nonce":"{}"}})", nonce);
}

// The confirmation is an ordinary hello that repeats the nonce and names the receiver.
std::string confirmation(const std::string& nonce = kNonce, const std::string& id = kReceiverID) {
  return helloText(2048, 1536, fmt::format(R"(,"pairingNonce":"{}","id":"{}")", nonce, id));
}

std::string keyOffer(const Bytes& key, const std::string& id = kReceiverID) {
  return fmt::format(R"({{"type":"pairing","id":"{}","key":"{}"}})", id, encodeBase64(key));
}

class Pairing : public SessionTest {
 protected:
  void meetAndroid() {
    options.transport = TcpTransport{kReceiverAddress};
    options.wirelessPairingID = kReceiverID;
    // With no saved pin this is an empty value rather than none, which marks an Android receiver
    // met for the first time. The pin is read anew on each call, so a pin stored by an earlier
    // pairing takes effect on the next meeting.
    options.androidTLSPin = pins.read(kReceiverID).value_or(Bytes());
    start();
  }
  /// The receiver shows this certificate. Whether the handshake passed.
  bool shakeHands(std::string_view certificate) {
    // Calls the session's own certificate check, as a TLS handshake would, and lets its verdict
    // decide whether the link becomes ready or fails.
    const bool passed =
        std::get<CertificateTls>(peer().parameters.tls).verifyPeer(asBytes(certificate));
    passed ? answer() : breakLink(std::errc::protocol_error);
    return passed;
  }
  void pairAndroid() {
    meetAndroid();
    shakeHands("genuine");
    say(challenge());
    say(confirmation());
  }

  AndroidPinnedTLS pins{keychain};
  PairingTransport keys{keychain};
};

TEST_F(Pairing, FirstContactPinsTheCertificateOnceTheHelloConfirmsTheChallenge) {
  // The request carries at most 80 characters of the host's name, so 200 are cut to 80.
  host.name = std::string(200, 'n');
  pairAndroid();
  EXPECT_THAT(sent("pairRequest"),
              ElementsAre(fmt::format(
                  R"({{"credential":"{}","name":"{}","nonce":"{}","type":"pairRequest"}})",
                  encodeHex(pins.credential(kReceiverID)), std::string(80, 'n'), kNonce)));
  EXPECT_THAT(pictures(), ElementsAre("key"));

  // The certificate is now pinned, so a plain hello without nonce or id is enough to get a
  // picture.
  meetAndroid();
  EXPECT_TRUE(shakeHands("genuine"));
  say(helloText());
  EXPECT_THAT(pictures(), ElementsAre("key"));
}

TEST_F(Pairing, DoneWronglyItStoresNothingAndShowsNothing) {
  const std::string otherNonce(64, 'b');
  const auto redial = [&] {
    breakLink();
    scheduler.advance(1s);
  };
  const auto firstContact = [&](std::vector<std::string> messages) {
    // The steps run later, from the loop, so the messages are captured by copy. A reference to the
    // parameter would dangle by then.
    return [=, this] {
      meetAndroid();
      shakeHands("stranger");
      for (const std::string& message : messages) say(message);
    };
  };
  // Each case goes wrong in one way, and the loop below expects the same end for all of them. In
  // the superseded case the second challenge replaces the first, so confirming the first nonce is
  // no longer enough.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"out of order", firstContact({confirmation(), challenge(), confirmation()})},
      {"wrong nonce", firstContact({challenge(), confirmation(otherNonce)})},
      {"superseded nonce", firstContact({challenge(), challenge(otherNonce), confirmation()})},
      {"wrong id", firstContact({challenge(), confirmation(kNonce, "someone else")})},
      {"short nonce", firstContact({challenge(kNonce.substr(1))})},
      {"nonce that is no number", firstContact({challenge(std::string(64, 'g'))})},
      {"nonce of an earlier connection",
       [&] {
         // The trailing parentheses play the first contact at once. Its nonce belongs to that
         // connection and must not be confirmed on the next.
         firstContact({challenge()})();
         redial();
         shakeHands("stranger");
         say(confirmation());
       }},
      {"changed certificate",
       [&] {
         pairAndroid();
         redial();
         EXPECT_FALSE(shakeHands("stranger"));
         // The pairing before it did store a pin. It has to go, both for the loop's check and
         // because the next case would otherwise start as a known receiver.
         pins.clearSavedPins();
       }},
      {"forgotten pin",
       [&] {
         options.mode = CaptureMode::extend;
         pointer.at = Point{2000, 100};
         pairAndroid();
         pins.clearSavedPins();
         redial();
         EXPECT_TRUE(shakeHands("stranger"));
         // The touch, the moved pointer and the repaint would leave a mouse event, a cursor
         // message and a picture if this receiver still counted as paired. The plain hello at the
         // end does not make up for the missing confirmation.
         say(R"({"type":"touch","phase":"began","x":0.5,"y":0.5})");
         pointer.at = Point{2100, 100};
         repaint();
         scheduler.advance(4s);
         say(helloText());
       }},
      {"key offered over Wi-Fi", firstContact({keyOffer(Bytes(32, 1)), helloText()})},
      {"no certificate seen on this connection",
       [&] {
         firstContact({})();
         redial();
         // The link becomes ready without a certificate check, so the certificate seen on the
         // previous connection must not be the one that gets pinned.
         answer();
         say(challenge());
         say(confirmation());
       }},
      {"pin that cannot be stored",
       [&] {
         firstContact({challenge()})();
         // Locked after the challenge was answered, so that storing the pin is the step that
         // fails. It is unlocked again for the reads in the loop.
         keychain.locked = true;
         say(confirmation());
         keychain.locked = false;
       }},
  };
  for (const auto& [name, play] : cases) {
    SCOPED_TRACE(name);
    play();
    EXPECT_EQ(peer().state(), State::cancelled);
    // Pairing requests and pings account for the whole traffic, so no stream description, picture
    // or cursor message slipped out.
    EXPECT_EQ(peer().sent.size(), sent("pairRequest").size() + sent("ping").size());
    EXPECT_THAT(input.mouse, IsEmpty());
    EXPECT_EQ(pins.read(kReceiverID), std::nullopt);
    EXPECT_EQ(keys.read(kReceiverID), std::nullopt);
  }
}

TEST_F(Pairing, ALockedKeychainOrADecliningUserIsADeadEndThatTheStatusExplains) {
  meetAndroid();
  shakeHands("genuine");
  keychain.locked = true;
  say(challenge());
  scheduler.advance(1min);
  EXPECT_EQ(session->status(), "Could not access saved pairing. Unlock Keychain and retry.");

  meetAndroid();
  shakeHands("genuine");
  say(R"({"type":"pairingDeclined"})");
  scheduler.advance(1min);
  EXPECT_EQ(session->status(), "Connection declined on the receiving device.");
  EXPECT_THROW(session->start->get(), CancellationError);
  // One connection for each of the two meetings: neither ending led to a redial within its minute.
  EXPECT_EQ(network.connections.size(), 2);
}

TEST_F(Pairing, TheCursorDatagramsEndWithTheLinkHoweverItEnds) {
  // Each ending is handed the control link, because the newest connection is the cursor channel by
  // the time it runs.
  const std::pair<const char*, std::function<void(FakeConnection&)>> endings[] = {
      {"malformed challenge",
       [&](FakeConnection& link) { say(link, challenge(kNonce.substr(1))); }},
      {"locked keychain",
       [&](FakeConnection& link) {
         keychain.locked = true;
         say(link, challenge());
       }},
      {"unconfirmed hello",
       [&](FakeConnection& link) {
         say(link, challenge());
         say(link, confirmation(std::string(64, 'b')));
       }},
      {"lost link", [&](FakeConnection& link) { link.setState(State::failed); }},
  };
  for (const auto& [name, end] : endings) {
    SCOPED_TRACE(name);
    // The locked keychain case leaves it locked, and the following case has to pair again.
    keychain.locked = false;
    meetAndroid();
    shakeHands("genuine");
    // Taken before the hello, whose cursorPort makes the session dial a second connection that
    // then becomes the newest.
    FakeConnection& link = peer();
    say(challenge());
    say(helloText(
        2048, 1536,
        fmt::format(R"(,"cursorPort":9013,"pairingNonce":"{}","id":"{}")", kNonce, kReceiverID)));
    answer();
    FakeConnection& datagrams = peer();
    pointer.at = Point{100, 100};
    scheduler.advance(8ms);
    const std::size_t positions = sent(datagrams, "cursor").size();
    ASSERT_GT(positions, 0);

    end(link);
    scheduler.runUntilIdle();
    EXPECT_EQ(datagrams.state(), State::cancelled);
    // A new position gives a channel that still ran something to send, so an unchanged count means
    // that it has stopped.
    pointer.at = Point{200, 100};
    scheduler.advance(1s);
    EXPECT_EQ(sent(datagrams, "cursor").size(), positions);
  }
}

TEST_F(Pairing, AWellFormedKeyIsTakenOverTheCable) {
  connect();
  // A key has exactly 32 bytes, so 31 and 33 are ignored. A later valid offer replaces the earlier
  // one.
  say(keyOffer(Bytes(31, 1)));
  say(keyOffer(Bytes(33, 1)));
  EXPECT_EQ(keys.read(kReceiverID), std::nullopt);
  say(keyOffer(Bytes(32, 1)));
  say(keyOffer(Bytes(32, 2)));
  EXPECT_EQ(keys.read(kReceiverID), Bytes(32, 2));
  say(keyOffer(Bytes(32, 3), "no uuid"));
  // An id that is no UUID is what brings the message. The two keys of wrong length did not log it,
  // hence the count of one.
  EXPECT_EQ(log.count("Wi-Fi pairing could not be saved; USB remains available"), 1);
  EXPECT_FALSE(log.contains(encodeBase64(Bytes(32, 2))));
}

TEST_F(Pairing, AnAppleReceiverOnTheNetworkNeedsItsKeyAndItsCipherSuite) {
  options.transport = TcpTransport{kReceiverAddress};
  options.wirelessPairingID = kReceiverID;
  options.mode = CaptureMode::extend;
  start();
  EXPECT_EQ(session->status(), "Connect with USB first to pair this device for Wi-Fi.");
  EXPECT_THAT(network.connections, IsEmpty());

  pairOverWiFi();
  start();
  // Set directly instead of through answer(), which would also supply the expected cipher suite.
  // Without it the session gives up and does not dial again.
  peer().setState(State::ready);
  scheduler.advance(1min);
  EXPECT_THAT(session->status(), HasSubstr("Secure connection verification failed."));
  EXPECT_EQ(network.connections.size(), 1);
  EXPECT_THAT(peer().sent, IsEmpty());
}

// Runs the keychain on a thread of its own, where closing the prompt makes its calls wait as if
// the user had not yet replied. A test opens the prompt and then settles before it looks at the
// result.
class KeychainPrompt : public Pairing {
 protected:
  /// Whatever the keychain has answered so far has reached the session.
  void settle() { ASSERT_TRUE(scheduler.finish(keychainQueue)); }

  /// An Android receiver in extend mode has answered the challenge, and the keychain asks the user
  /// before it keeps anything.
  void challengeWhileTheKeychainAsks() {
    options.mode = CaptureMode::extend;
    meetAndroid();
    shakeHands("genuine");
    say(challenge());
    // Done after the challenge, whose own keychain access has to finish first. What waits at the
    // prompt is then the storing of the pin.
    keychain.callOn(keychainQueue);
    keychain.prompt.close();
  }

  /// A Wi-Fi session to an Apple or an Android receiver has started, and its dial waits while the
  /// keychain asks the user.
  void dialWhileTheKeychainAsks(bool android) {
    pairOverWiFi();
    // A pin that is present but empty turns the Wi-Fi receiver into an Android one.
    if (android) options.androidTLSPin = Bytes();
    keychain.callOn(keychainQueue);
    keychain.prompt.close();
    start();
    // A failed assertion leaves this helper alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(scheduler.runUntil([this] { return keychain.prompt.waiting() == 1; })) << android;
  }

  const QueuePtr keychainQueue = std::make_shared<ThreadQueue>("keychain");
};

TEST_F(KeychainPrompt, HoldsNeitherTheSessionNorItsStop) {
  options.mode = CaptureMode::extend;
  const struct {
    const char* name;
    std::function<void()> stream;
    std::string asking;
  } cases[] = {
      {"a key handed over on the cable", [this] { connect(); }, keyOffer(Bytes(32, 3))},
      {"a challenge on the network",
       [this] {
         // Pairing first lets the second meeting stream after a plain hello, so a virtual monitor
         // exists before the challenge arrives.
         pairAndroid();
         meetAndroid();
         shakeHands("genuine");
         say(helloText());
       },
       challenge()},
  };
  for (const auto& [name, stream, asking] : cases) {
    stream();
    ASSERT_EQ(displays.monitors.size(), 2) << name;
    keychain.callOn(keychainQueue);
    keychain.prompt.close();
    say(asking);
    ASSERT_TRUE(scheduler.runUntil([this] { return keychain.prompt.waiting() == 1; })) << name;
    // The pong proves that the session still handles messages while the keychain call waits.
    say(R"({"type":"ping","t":5})");
    EXPECT_EQ(sent("pong").size(), 1) << name;

    // The prompt is still closed here: stopping has to remove the monitor, the capture and the
    // link without waiting for the reply.
    session->sender.stop();
    scheduler.runUntilIdle();
    EXPECT_EQ(displays.monitors.size(), 1) << name;
    EXPECT_THAT(displays.captures, IsEmpty()) << name;
    EXPECT_EQ(peer().state(), State::cancelled) << name;
    EXPECT_THAT(sent("pairRequest"), IsEmpty()) << name;

    keychain.prompt.open();
    settle();
    // The next case pairs anew and needs a keychain that answers on the main queue again.
    keychain.callOn(scheduler.mainQueue());
  }
  EXPECT_EQ(keys.read(kReceiverID), Bytes(32, 3)) << "the key was stored all the same";
}

TEST_F(KeychainPrompt, AHelloThatConfirmsAChallengeIsActedOnOnceItsPinIsKept) {
  challengeWhileTheKeychainAsks();
  say(confirmation());
  ASSERT_TRUE(scheduler.runUntil([this] { return keychain.prompt.waiting() == 1; }));
  // While the pin is being stored the session answers pings, but the hello is held back: one
  // monitor now, two once the pin is kept.
  say(R"({"type":"ping","t":5})");
  EXPECT_EQ(sent("pong").size(), 1);
  EXPECT_EQ(displays.monitors.size(), 1);

  keychain.prompt.open();
  settle();
  EXPECT_EQ(displays.monitors.size(), 2);
  EXPECT_TRUE(pins.read(kReceiverID));
}

TEST_F(KeychainPrompt, AHelloWhoseConnectionWentWhileItsPinWasKeptIsNotActedOn) {
  challengeWhileTheKeychainAsks();
  say(helloText(
      2048, 1536,
      fmt::format(R"(,"cursorPort":9013,"pairingNonce":"{}","id":"{}")", kNonce, kReceiverID)));
  ASSERT_TRUE(scheduler.runUntil([this] { return keychain.prompt.waiting() == 1; }));
  breakLink();

  // The pin is stored although the link has gone. No time passes after the break, so a second
  // connection could only be the cursor channel from the hello.
  keychain.prompt.open();
  settle();
  EXPECT_TRUE(pins.read(kReceiverID));
  EXPECT_EQ(network.connections.size(), 1) << "a cursor channel beside a link that has gone";
  EXPECT_EQ(displays.monitors.size(), 1);
}

TEST_F(KeychainPrompt, ItsAnswerToAChallengeGoesOnlyToTheConnectionThatAsked) {
  connect();
  keychain.callOn(keychainQueue);
  keychain.prompt.close();
  say(fmt::format(R"({{"type":"pairingChallenge","nonce":"{}","id":"{}"}})", kNonce, kReceiverID));
  ASSERT_TRUE(scheduler.runUntil([this] { return keychain.prompt.waiting() == 1; }));
  breakLink();
  // A second is enough for the redial, so the late keychain reply meets a new, ready connection
  // that never sent a challenge.
  advanceAlive(1s);
  ASSERT_EQ(network.connections.size(), 2);

  keychain.prompt.open();
  settle();
  EXPECT_EQ(peer().state(), State::ready);
  EXPECT_THAT(sent("pairRequest"), IsEmpty());
}

TEST_F(KeychainPrompt, ADialThatWaitsForItDialsNothingOnceStopped) {
  for (const bool android : {false, true}) {
    ASSERT_NO_FATAL_FAILURE(dialWhileTheKeychainAsks(android));
    session->sender.stop();
    scheduler.runUntilIdle();
    EXPECT_THROW(session->start->get(), CancellationError) << android;

    keychain.prompt.open();
    settle();
    // The reply comes after the stop and must neither dial nor report a status.
    EXPECT_THAT(network.connections, IsEmpty()) << android;
    EXPECT_THAT(session->statuses, IsEmpty()) << android;
  }
}

TEST_F(KeychainPrompt, ADialThatWaitsForItDialsNothingOnceANewerDialHasBegun) {
  for (const bool android : {false, true}) {
    ASSERT_NO_FATAL_FAILURE(dialWhileTheKeychainAsks(android));
    // Connections of the earlier round stay in the list, so the checks compare with this count
    // rather than with a fixed number.
    const std::size_t connections = network.connections.size();
    session->sender.switchTransport(UsbTransport{"udid", 9012}, std::nullopt);
    scheduler.runUntilIdle();
    ASSERT_EQ(network.connections.size(), connections + 1) << "the cable " << android;

    // The Wi-Fi dial now gets its reply, but the cable has taken over: it adds no connection and
    // leaves the status alone.
    keychain.prompt.open();
    settle();
    EXPECT_EQ(network.connections.size(), connections + 1) << android;
    EXPECT_EQ(peer().state(), State::ready) << android;
    EXPECT_EQ(session->status(), "Connected to Pad") << android;
  }
}

}  // namespace
}  // namespace tessary
