/*
 * Checks how pointer moves and pointer pictures reach the receiver, over a cable and over WiFi.
 * The fixture moves a fake pointer and lets time pass so that the session notices. Over WiFi a
 * second connection carries the cursor, and the tests compare it with the control link before and
 * after the receiver's confirmation.
 */
#include "sender/SessionTest.h"

namespace tessary {
namespace {

class Cursor : public SessionTest {
 protected:
  Cursor() { pointer.at = Point{960, 270}; }

  void moveTo(double x) {
    pointer.at->x = x;
    scheduler.advance(8ms);
  }
  void showImage(std::size_t pngBytes) {
    pointer.picture =
        std::make_shared<PointerImage>(PointerImage{{48, 27}, {12, 0}, Bytes(pngBytes)});
    scheduler.advance(100ms);
  }
  /// Gives the control connection; the newest one is then the cursor's.
  FakeConnection& connectOverWiFi() {
    pairOverWiFi();
    start();
    answer();
    // Taken before the hello, because the hello opens the cursor's connection and peer() then
    // gives that one.
    FakeConnection& link = peer();
    say(hello);
    answer();
    return link;
  }

  const std::string hello = helloText(2048, 1536, R"(,"cursorPort":9013)");
};

TEST_F(Cursor, OverTheCableEveryRealChangeGoesOnTheLink) {
  connect(hello);
  // Half a point is too small a change to send, while 961 / 1920 gives 0.5005. At 2600 the pointer
  // is still off the screen, so v 0 is not repeated.
  for (const double x : {960.5, 961.0, 2500.0, 2600.0, 961.0}) moveTo(x);
  EXPECT_THAT(sent("cursor"),
              ElementsAre(R"({"type":"cursor","x":0.5000,"y":0.2500,"v":1,"s":1})",
                          R"({"type":"cursor","x":0.5005,"y":0.2500,"v":1,"s":2})",
                          R"({"type":"cursor","v":0,"s":3})",
                          R"({"type":"cursor","x":0.5005,"y":0.2500,"v":1,"s":4})"));
  // This picture is too large and is dropped. The next is three zero bytes, "AAAA" in Base64, with
  // 48 / 1920 = 0.025 and 12 / 48 = 0.25.
  showImage(24'000);
  showImage(3);
  const std::string image =
      R"({"type":"cursorImg","nw":0.02500,"nh":0.02500,"ax":0.250,"ay":0.000,"png":"AAAA"})";
  EXPECT_THAT(sent("cursorImg"), ElementsAre(image));

  // A new link knows nothing yet, so the numbering starts again at 1 and the picture is repeated.
  breakLink();
  scheduler.advance(1100ms);
  EXPECT_THAT(sent("cursor"), ElementsAre(HasSubstr(R"("s":1})")));
  EXPECT_THAT(sent("cursorImg"), ElementsAre(image));
}

TEST_F(Cursor, GoesBothWaysUntilTheReceiverConfirmsTheDatagrams) {
  FakeConnection& link = connectOverWiFi();
  EXPECT_EQ(peer().endpoint(), Endpoint(HostPort{kReceiverAddress.host, 9013}));
  moveTo(100);
  EXPECT_EQ(sent(link, "cursor").back(), sent("cursor").back());

  say(link, R"({"type":"cursorAck"})");
  // The same hello again must not undo the confirmation.
  say(link, hello);
  const std::size_t framed = sent(link, "cursor").size();
  scheduler.advance(4s);
  moveTo(192);
  EXPECT_THAT(sent("cursor").back(), HasSubstr(R"("x":0.1000)"));
  EXPECT_EQ(sent(link, "cursor").size(), framed);

  // One above the highest port number, so the cursor's connection is given up.
  say(link, helloText(2048, 1536, R"(,"cursorPort":65536)"));
  EXPECT_EQ(peer().state(), State::cancelled);
}

TEST_F(Cursor, StaysOnTheLinkWithoutAConfirmation) {
  FakeConnection& link = connectOverWiFi();
  scheduler.advance(3s);
  EXPECT_EQ(peer().state(), State::cancelled);
  // The confirmation comes after the three seconds are over and no longer counts.
  say(link, R"({"type":"cursorAck"})");
  moveTo(192);
  EXPECT_THAT(sent(link, "cursor").back(), HasSubstr(R"("x":0.1000)"));
}

}  // namespace
}  // namespace tessary
