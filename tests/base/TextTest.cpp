/*
 * Checks the byte and text helpers with plain calls, and the language lookup through a fixture
 * around the one shared ZorvLanguage. A lookup test writes a JSON table into the fake host's
 * folder and attaches it; from then on QV and ZorvText answer from that table, the stored
 * selection and the host's list of languages. Values put into the defaults before attaching are
 * the ones a test starts from, so the order of those two steps matters.
 */
#include <gmock/gmock.h>

#include "base/text/Encoding.h"
#include "base/text/ZorvLanguage.h"
#include "support/FakeHost.h"
#include "support/MemoryDefaults.h"

namespace tessary {

namespace {

using Pairs = std::initializer_list<std::pair<const char*, const char*>>;

TEST(Encoding, Base64AndHexAreStrict) {
  for (const auto& [plain, encoded] : Pairs{
           {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="}}) {
    EXPECT_EQ(encodeBase64(asBytes(plain)), encoded);
    EXPECT_EQ(decodeBase64(encoded), toBytes(plain));
  }
  // Refused in turn: missing padding, too much padding, data behind the padding, a line break, and
  // the URL-safe spelling of "+/8=", which passes above.
  for (const char* text : {"Zg", "Z===", "Zg==Zg==", "Zm8\n", "-_8="}) {
    EXPECT_FALSE(decodeBase64(text)) << text;
  }
  EXPECT_EQ(encodeHex(Bytes{0x00, 0xAB}), "00ab");
  EXPECT_EQ(decodeHex("00aB"), (Bytes{0x00, 0xAB}));
  for (const char* text : {"abc", "0x", "-1", " 1"}) EXPECT_FALSE(decodeHex(text)) << text;
}

TEST(Encoding, ReadsTextAsPeopleDo) {
  EXPECT_TRUE(isUuid("123e4567-E89B-12d3-a456-426614174000"));
  EXPECT_FALSE(isUuid("123e4567-e89b-12d3-a456-42661417400g"));
  EXPECT_FALSE(isUuid("123e4567-e89b-12d3-a456-4266141740000"));
  // Characters are counted as a reader sees them: the e with its combining accent is one and the
  // two code points of the first flag are the second, so the cut falls between the flags.
  EXPECT_EQ(firstCharacters("e\u0301🇩🇪🇫🇷x", 2), "e\u0301🇩🇪");
  EXPECT_EQ(firstCharacters("ab", 5), "ab");
  EXPECT_EQ(formatDouble(-2), "-2.0");
  EXPECT_EQ(formatDouble(0.1), "0.1");
  EXPECT_EQ(formatDouble(1e21), "1e+21");
}

class ZorvLanguageTest : public testing::Test {
 protected:
  // The shared language outlives the test, so it has to let go of host and defaults here, before
  // these members are destroyed.
  ~ZorvLanguageTest() override { language.detach(); }

  void attach(std::string_view table) {
    writeFile(host.folder / "Translations.json", table);
    language.attach(defaults, host);
  }

  FakeHost host;
  MemoryDefaults defaults;
  ZorvLanguage& language = ZorvLanguage::shared();
};

TEST_F(ZorvLanguageTest, ATextWithAValueIsLookedUpWholeAndThenByItsPattern) {
  attach(R"({"de": {"{} devices": "{} Geräte", "1 devices": "Ein Gerät"}})");
  const auto devices = [](const char* count) { return QV("{} 台", "{} devices", count); };
  EXPECT_EQ(devices("2"), "2 devices");
  language.setSelection("zh-Hans");
  EXPECT_EQ(devices("2"), "2 台");
  language.setSelection("de");
  // There is no entry for "2 devices", so the pattern "{} devices" is used and filled in; "1
  // devices" has its own entry, which wins.
  EXPECT_EQ(devices("2"), "2 Geräte");
  EXPECT_EQ(devices("1"), "Ein Gerät");
}

TEST_F(ZorvLanguageTest, FollowsTheSystemUntilALanguageIsChosen) {
  defaults.set("zorvLanguage", "xx");
  attach("{}");
  // An unknown stored code reads as "system", but stays in the defaults until a language is
  // chosen.
  EXPECT_EQ(language.selection(), "system");
  EXPECT_EQ(defaults.text("zorvLanguage"), "xx");
  for (const auto& [system, code] : Pairs{{"zh-Hant-TW", "zh-Hant"},
                                          {"zh_HK", "zh-Hant"},
                                          {"zh_TW", "zh-Hant"},
                                          {"zh_MO", "zh-Hant"},
                                          {"zh", "zh-Hans"},
                                          {"pt_BR", "pt"},
                                          {"nb-NO", "en"},
                                          {"system", "en"},
                                          {"", "en"}}) {
    // Only the first language counts: for "nb-NO" the result is English, although "de" comes next.
    host.languages = {system, "de"};
    EXPECT_EQ(language.code(), code) << system;
  }

  std::vector<std::string> seen;
  const auto subscription = language.observe([&] { seen.push_back(language.code()); });
  language.systemLocaleChanged();
  language.setSelection("ja");
  // One call for the notice and one for the choice. The loop left an empty system language, hence
  // "en", and the observer already reads the new code from inside the call.
  EXPECT_THAT(seen, testing::ElementsAre("en", "ja"));
  EXPECT_EQ(defaults.text("zorvLanguage"), "ja");
}

TEST_F(ZorvLanguageTest, TheTableWinsOverChineseAndChineseOverEnglish) {
  defaults.set("zorvLanguage", "zh-Hans");
  attach(R"({"zh-Hans":{"Quit":"表"}})");
  EXPECT_EQ(QV("退出", "Quit"), "表");
  EXPECT_EQ(QV("设置", "Settings"), "设置");
  EXPECT_EQ(ZorvText("Settings"), "Settings");

  attach(R"({"zh-Hans":{"Quit":"表"},"de":{"Quit":1}})");
  // The number under "de" spoils the whole table, so even the good zh-Hans entry is gone and the
  // Chinese argument of QV is used.
  EXPECT_EQ(QV("退出", "Quit"), "退出");
  language.setSelection("zh-Hant");
  EXPECT_EQ(QV("退出", "Quit"), "Quit");
}

TEST_F(ZorvLanguageTest, ShortensASessionsStatus) {
  attach(R"({"en":{"Mirror":"MIRROR"}})");
  // The detail runs from the last opening bracket to a closing one at the very end, so "(a (b) c)"
  // gives "b) c" and an unclosed bracket gives none. The leading word goes through the table,
  // hence "MIRROR".
  for (const auto& [status, shown] : Pairs{
           {"Mirroring to Pad (HEVC 60fps)", "MIRROR · HEVC 60fps"},
           {"Mirroring to Pad (HEVC", "MIRROR"},
           {"Extending to X (a (b) c)", "Extend · b) c"},
           {"Waiting for a USB device — plug in the iPhone or iPad…", "Connect with a cable"},
           {"Waiting for the device to connect…", "Ready when you are"},
           {"Connected to Pad", "Preparing your display…"},
           {"Device found", "Open Tessary on this device"},
           {"Connection lost", "Connection lost. Select this device on your Mac to reconnect."},
           {"Extending — Brightweave, Brightweave", "Extending — Tessary, Tessary"},
       }) {
    EXPECT_EQ(ZorvSessionStatus(status), shown);
  }
}

}  // namespace

}  // namespace tessary
