/*
 * Plays the receiver's side of the control channel and checks what the session does in reply. The
 * tests connect, feed in JSON with say, and then look at the messages sent back, the log, or the
 * input events posted to the fake mouse. Malformed messages are mixed in with good ones, so that a
 * count shows which were dropped and that the session carried on.
 */
#include "base/wire/Framing.h"
#include "base/wire/Json.h"
#include "sender/SessionTest.h"

namespace tessary {
namespace {

using Control = SessionTest;

TEST_F(Control, AnswersPingsAndPassesNoticesOn) {
  connect();
  say(R"({"type":"ping","t":5})");
  // A time given as text is not a number, so this ping gets no answer and the single pong belongs
  // to the one before.
  say(R"({"type":"ping","t":"5"})");
  EXPECT_THAT(sent("pong"), ElementsAre(R"({"type":"pong","t":5.0,"mt":1700000000000.0})"));

  session->sender.requestPower(PowerAction::shutdown);
  say(R"({"type":"sleeping"})");
  say(R"({"type":"closing"})");
  EXPECT_THAT(sent("power"), ElementsAre(R"({"type":"power","action":"shutdown"})"));
  EXPECT_THAT(session->events, ElementsAre("sleeping", "closed"));
}

TEST_F(Control, AnOldReceiverIsToldToUpdateAndABrokenHelloIsIgnored) {
  // A version given as text spoils the hello as a whole: not even a welcome goes out. The number 0
  // is well formed but too old, and that receiver still gets its picture.
  connect(helloText(2048, 1536, R"(,"pv":"3")"));
  EXPECT_THAT(peer().sent, IsEmpty());
  say(helloText(2048, 1536, R"(,"pv":0)"));
  EXPECT_THAT(sent("updateRequired"), ElementsAre(HasSubstr("This iPad app is too old")));
  EXPECT_THAT(pictures(), ElementsAre("key"));
}

TEST_F(Control, OnlyAReceiverOnAMacIsSentToTheMacUpdate) {
  // The device must be exactly "Mac" to get the target "mac"; another letter case, a trailing
  // space or a longer word gives "ios". The message repeats the name as received, hence two spaces
  // after "Mac ".
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {R"("device":"Mac",)", "mac", "The Tessary Receiver app on that Mac is too old"},
      {R"("device":"mac",)", "ios", "This mac app is too old"},
      {R"("device":"MAC",)", "ios", "This MAC app is too old"},
      {R"("device":"Mac ",)", "ios", "This Mac  app is too old"},
      {R"("device":"Macintosh",)", "ios", "This Macintosh app is too old"},
      {"", "ios", "This device app is too old"},
  };
  for (const auto& [device, target, message] : cases) {
    connect(fmt::format(
        R"({{"type":"hello",{}"pixelsWide":2048,"pixelsHigh":1536,"scale":2,"pv":0}})", device));
    const auto sentUpdates = sent("updateRequired");
    ASSERT_EQ(sentUpdates.size(), 1) << device;
    const Json update = Json::parse(sentUpdates[0]);
    EXPECT_EQ(update["target"], target) << device;
    EXPECT_THAT(update["message"].get<std::string>(), testing::StartsWith(message)) << device;
  }
}

TEST_F(Control, NonsenseIsReportedWithoutFloodingTheLog) {
  connect();
  say("[]");
  say(R"({"type":7})");
  say(std::string(100'000, '['));
  // Halving the counter gives 20 names, sent twice over. The first 16 are logged once, and one
  // line stands for the rest.
  for (int type = 0; type < 40; ++type) say(fmt::format(R"({{"type":"new{}"}})", type / 2));
  scheduler.advance(1s);
  EXPECT_TRUE(log.contains("unparseable control message (2 bytes, 1 since last report)"));
  // This report covers two messages, the numeric type and the brackets, and gives the size of the
  // latter.
  EXPECT_TRUE(log.contains("unparseable control message (100000 bytes, 2 since last report)"));
  EXPECT_EQ(log.count("unknown control message type: "), 16);
  EXPECT_EQ(log.count("suppressed after 16 distinct types"), 1);
}

TEST_F(Control, AFrameOfAnImpossibleLengthEndsTheReading) {
  const std::string ping = R"({"type":"ping","t":1})";
  // Lengths 0 and 1,048,576 stop the reading, so the good ping after them goes unanswered too. One
  // byte less is accepted and both pings are answered, as trailing spaces are valid JSON.
  for (const std::size_t length : {0, 1'048'576, 1'048'575}) {
    connect();
    std::string padded = ping;
    padded.resize(length, ' ');
    say(padded);
    say(ping);
    EXPECT_EQ(sent("pong").size(), length == 1'048'575 ? 2 : 0) << length;
    EXPECT_EQ(peer().state(), State::ready);
  }
}

TEST_F(Control, AnswersDoNotPileUpForAPeerThatNeverReads) {
  connect();
  peer().setStalled(true);
  for (int ping = 0; ping < 10'000; ++ping) say(R"({"type":"ping","t":1})");
  EXPECT_LT(peer().sent.size(), 7'000);
}

TEST_F(Control, InputReachesTheVirtualDisplayAndItsLatencyThePing) {
  options.mode = CaptureMode::extend;
  connect();
  // All five touches move the mouse, but the age of 1200 is left out of the latency, or inp95
  // below could not be 31.
  for (const int age : {1200, -60, -30, 14, 31}) {
    say(fmt::format(R"({{"type":"touch","phase":"moved","x":0.25,"y":0.5,"t":{}}})",
                    scheduler.clock().wallMilliseconds() - age));
  }
  say(R"({"type":"touch","phase":"began","x":"0.25","y":0.5})");
  EXPECT_EQ(input.mouse.size(), 5);
  // The desktop of 1024x768 points lies right of a screen 1920 wide: 0.25 * 1024 = 256 and 0.5 *
  // 768 = 384.
  EXPECT_EQ(input.mouse.back().location, (Point{1920 + 256, 384}));

  say(R"({"type":"scroll","dx":4,"dy":-20})");
  say(R"({"type":"proximity","entering":true,"x":0,"y":0})");
  EXPECT_THAT(input.proximity, ElementsAre(testing::FieldsAre(testing::_, true, Point{1920, 0})));
  say(R"({"type":"pencil","phase":"down","x":0,"y":0,"pressure":1,"azimuth":1})");
  // The distances are halved and the vertical one comes first.
  EXPECT_THAT(input.scrolls, ElementsAre(testing::FieldsAre(-10, 2)));
  EXPECT_THAT(*input.mouse.back().pen, testing::FieldsAre(testing::_, 65535, 0, 0));

  scheduler.advance(2s);
  EXPECT_THAT(sent("ping"), ElementsAre(HasSubstr(R"("inp50":14.0,"inp95":31.0)")));
  // The pencil is still down here, so stopping must release it, or the button would stay pressed.
  session->sender.stop();
  scheduler.runUntilIdle();
  EXPECT_EQ(input.mouse.back().kind, MouseEvent::Kind::up);
}

}  // namespace
}  // namespace tessary
