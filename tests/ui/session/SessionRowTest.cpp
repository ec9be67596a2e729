/*
 * Drives a session row and its display size picker inside an application whose platform is
 * simulated. A test opens a session through the base fixture, wraps it in a row, changes the
 * session or presses controls by their visible names, and reads back texts, pixels, stored
 * defaults or the messages sent to the peer. Queued work and timers move on when the test tells
 * the scheduler to, so that step comes before the check. The last test needs no application and
 * calls the rules for colours and captions directly.
 */
#include <fmt/core.h>

#include <QTextDocumentFragment>

#include "base/text/ZorvLanguage.h"
#include "support/ui/ApplicationTest.h"
#include "ui/session/DisplaySizePicker.h"
#include "ui/session/SessionRow.h"

namespace tessary {
namespace {

using Controls::button;
using Controls::texts;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

// Holds both markup and an ampersand, so a place that took a device name for HTML or for a Qt
// mnemonic would show other characters than these.
const std::string kName = "<i>R&D</i> iPad";
const std::string kHello = helloText(2048, 1536, R"(,"id":"pad","power":["shutdown"])");

class Row : public ApplicationTest {
 protected:
  Row() { launch(); }

  void show(SessionPtr session) {
    // A previous row is destroyed before the new one is built, so a test can call this again for a
    // replacement session.
    row.emplace(kName, std::move(session), controller());
    row->resize(560, 310);
    row->show();
  }
  int shutdownRequests() {
    // The queue is drained first, so that a request still waiting in it is counted too.
    platform.scheduler.runUntilIdle();
    return std::ranges::count_if(platform.peer().sent, [](const Bytes& message) {
      return std::string(message.begin(), message.end()).find("shutdown") != std::string::npos;
    });
  }

  std::optional<SessionRow> row;
};

TEST_F(Row, ShowsWhatItsSessionOffers) {
  const SessionPtr session = connect("Pad");
  show(session);
  EXPECT_THAT(texts(*row), ElementsAre(kName, testing::StartsWith("USB · "), "Disconnect"));
  platform.scheduler.advance(1s);
  platform.say(kHello);
  EXPECT_THAT(texts(*row),
              ElementsAre(kName, "USB · Extend · 1536×1152", "Shut down " + kName,
                          "Display size of " + kName, "Disconnect", "Live display preview"));
  // The tooltip is read as rich text, so the name must be escaped in it for the same characters to
  // come back.
  const QString tip = button(*row, "Shut down " + kName).toolTip();
  EXPECT_EQ(QTextDocumentFragment::fromHtml(tip).toPlainText().toStdString(), "Shut down " + kName);

  session->failed.set(true);
  EXPECT_THAT(texts(*row), testing::Not(Contains("Live display preview")));
  Controls::press(*row, "Retry");
  // Retry puts a new session in place of the failed one. The row still belongs to the old one, so
  // another is built for the new session.
  ASSERT_THAT(controller().sessions(), ElementsAre(testing::Ne(session)));
  show(controller().sessions().back());
  ZorvLanguage::shared().setSelection("zh-Hans");
  Controls::press(*row, "断开");
  EXPECT_THAT(sessionIDs(), IsEmpty());
}

TEST_F(Row, ShutsTheReceiverDownOnlyOnConfirmation) {
  show(stream("Pad", kHello));
  Controls::press(*row, "Shut down " + kName);
  // The press above found no answer waiting, which counts as dismissing the alert. The next two
  // take Cancel and then Shut Down, so three questions lead to one request.
  answers = {"Cancel", "Shut Down"};
  Controls::press(*row, "Shut down " + kName);
  EXPECT_EQ(shutdownRequests(), 0);
  Controls::press(*row, "Shut down " + kName);
  EXPECT_EQ(shutdownRequests(), 1);
  EXPECT_THAT(alerts, Contains("Shut down " + kName + " now?").Times(3));
}

TEST_F(Row, ThePickerShowsAndChangesTheStoredSize) {
  show(stream("Pad", kHello));
  // The key ends in the id that kHello gives, "pad", and not in the device's name.
  platform.defaults.set("displaySize.pad", std::string("moreSpace"));
  Controls::press(*row, "Display size of " + kName);
  QWidget& popover = *QApplication::activePopupWidget();
  EXPECT_TRUE(button(popover, "More Space").isChecked());
  Controls::press(popover, "Native (1x)");
  EXPECT_EQ(platform.defaults.text("displaySize.pad"), "native");
  EXPECT_TRUE(button(popover, "Native (1x)").isChecked());

  const SessionPtr silent = connect("Silent");
  // The outcomes are supplied by hand, since this session has had no hello.
  silent->displaySizeOutcomes.set({{DisplaySize::default_, {}, {}}, {DisplaySize::native, {}, {}}});
  DisplaySizePicker picker(silent);
  picker.show();
  Controls::press(picker, "Native (1x)");
  EXPECT_TRUE(button(picker, "Default").isChecked()) << "a choice before the hello is ignored";
}

TEST_F(Row, FitsInEveryDirectionAndScheme) {
  const SessionPtr session = stream("Pad", kHello);
  show(session);
  // Four by two white pixels at four bytes each make the 32 bytes. Scaled to a width of 480, the
  // picture covers x = 470 but not x = 490.
  session->preview.set(Image{4, 2, Bytes(32, 255)});
  Controls::settle();
  const QImage picture = row->grab().toImage();
  EXPECT_EQ(picture.pixelColor(470, 180), Qt::white) << "scaled to 480 by 240";
  EXPECT_NE(picture.pixelColor(490, 180), Qt::white);

  for (const char* code : {"en", "zh-Hans", "de", "ar"}) {
    ZorvLanguage::shared().setSelection(code);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      appearance.setColorScheme(scheme);
      Controls::press(*row, "Display size of " + kName);
      QWidget* popover = QApplication::activePopupWidget();
      for (const auto& [name, view] : {std::pair{"picker", popover}, {"row", &*row}}) {
        EXPECT_THAT(Controls::layoutFaults(*view), IsEmpty()) << code;
        Controls::keepScreenshot(*view, fmt::format("{}-{}-{}", name, code, int(scheme)));
      }
      // Closed so that the next round finds its own popover as the active one.
      popover->close();
    }
  }
}

TEST(SessionRowRules, TheDotsColourAndTheCaptions) {
  // "Connected to a device that stopped" is green and "Capture stopped: gone" is red, so finding
  // the word "stopped" somewhere in the text is not enough to choose a colour.
  for (const auto& [status, ink] :
       {std::pair{"Extending — grant Accessibility for touch input", Ink::green},
        {"Connected to a device that stopped", Ink::green},
        {"Failed: no", Ink::red},
        {"Capture stopped: gone", Ink::red},
        {"Stopped", Ink::orange}}) {
    EXPECT_EQ(SessionRow::statusColor(status), ink) << status;
  }

  const DisplaySizeOutcome standard{DisplaySize::default_, {1024, 768, 2}, {}};
  const DisplaySizeOutcome same{DisplaySize::largerText, {1024, 768, 2}, {}};
  const DisplaySizeOutcome oneX{DisplaySize::native, {1024, 768, 1}, {}};
  const std::string plain = "Looks like 1024 × 768";
  // The remark needs a Default entry in the list that agrees in all three numbers: 1024, 768, 2
  // does and 1024, 768, 1 does not. Default itself goes without it.
  EXPECT_EQ(DisplaySizePicker::caption(same, {same, standard}), plain + " (same as Default)");
  EXPECT_EQ(DisplaySizePicker::caption(standard, {same, standard}), plain);
  EXPECT_EQ(DisplaySizePicker::caption(oneX, {oneX, standard}), plain);
  EXPECT_EQ(DisplaySizePicker::caption(same, {same}), plain);
}

}  // namespace
}  // namespace tessary
