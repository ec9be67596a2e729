/*
 * Checks that settings in a JSON file outlast restarts, other writers, damaged files, failed
 * writes and a kill. A restart is played by destroying one JsonDefaults and constructing another
 * on the same path. The tests count on the settings being in the file once the object is gone,
 * which is why writers are temporaries or stand in blocks of their own.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>

#include "base/wire/Json.h"
#include "linux/system/JsonDefaults.h"
#include "support/LogCapture.h"
#include "support/Paths.h"
#include "support/Wait.h"

namespace tessary {

namespace {

namespace fs = std::filesystem;

class JsonDefaultsTest : public testing::Test {
 protected:
  TemporaryFolder folder;
  // `folder` must be declared first, as this path is built from it. The "config" folder does not
  // exist yet, so the first write has to create it.
  const fs::path file = folder / "config/defaults.json";
};

TEST_F(JsonDefaultsTest, EveryShapeSurvivesARestartInAPrivateFile) {
  // Each type must come back as itself: 2.0 has to stay a floating-point number and not return as
  // the integer 2.
  const std::map<std::string, UserDefaults::Value> values{
      {"flag", true},
      {"integer", std::int64_t{-7}},
      {"number", 2.0},
      {"text", "é"},
      {"texts", UserDefaults::Texts{"a", "b"}},
      {"integers", UserDefaults::Integers{1, 2}},
      {"dictionary", UserDefaults::Dictionary{{"k", "v"}}},
  };
  {
    JsonDefaults defaults(file);
    for (const auto& [key, value] : values) defaults.set(key, value);
    defaults.set("removed", true);
  }
  // A new object does the removal, so the key is one that came from the file.
  JsonDefaults(file).remove("removed");

  const JsonDefaults defaults(file);
  for (const auto& [key, value] : values) EXPECT_EQ(defaults.value(key), value) << key;
  EXPECT_FALSE(defaults.contains("removed"));
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(JsonDefaultsTest, KeepsUnknownShapesOtherWritersKeysAndALink) {
  writeFile(folder / "linked.json", R"({"odd":[{"a":1}]})");
  fs::create_directories(file.parent_path());
  fs::create_symlink(folder / "linked.json", file);
  {
    JsonDefaults defaults(file);
    EXPECT_EQ(defaults.value("odd"), UserDefaults::Value());
    // The second object writes after `defaults` was constructed. The later write of "ours" must
    // add to what the file holds now and not put back an older copy.
    JsonDefaults(file).set("theirs", true);
    defaults.set("ours", true);
  }
  // Reading the link's target shows that the writes went through the link and did not replace it.
  // The shape that reads as empty above is still there.
  EXPECT_EQ(Json::parse(readFile(folder / "linked.json")),
            Json::parse(R"({"odd":[{"a":1}],"theirs":true,"ours":true})"));
}

TEST_F(JsonDefaultsTest, AFileThatDoesNotParseIsKeptAside) {
  // "[]" is valid JSON but no object, so it is set aside too. It gets the suffix "-2" so that the
  // first copy is not overwritten.
  for (const char* content : {R"({"port":)", "[]"}) {
    writeFile(file, content);
    JsonDefaults(file).set("mode", "mirror");
  }
  EXPECT_EQ(readFile(file.string() + ".unreadable"), R"({"port":)");
  EXPECT_EQ(readFile(file.string() + ".unreadable-2"), "[]");
  EXPECT_EQ(JsonDefaults(file).text("mode"), "mirror");
}

TEST_F(JsonDefaultsTest, AWriteThatFindsTheFileGoneOrUnreadableWritesEverySetting) {
  struct Damage {
    std::string name;
    /// None deletes the file.
    std::optional<std::string> content;
  };
  for (const auto& [name, content] : std::vector<Damage>{
           {"deleted", {}}, {"empty", ""}, {"cut short", R"({"port":)"}, {"not an object", "[]"}}) {
    // Each case has its own folder, so the ".unreadable" copies do not meet.
    const fs::path file = folder / name / "defaults.json";
    {
      JsonDefaults defaults(file);
      defaults.set("port", std::int64_t{9000});
      defaults.set("flag", true);
      defaults.set("mode", "mirror");
    }
    {
      JsonDefaults defaults(file);
      if (content) {
        writeFile(file, *content);
      } else {
        fs::remove(file);
      }
      // Only "mode" is set after the damage, so "port" and "flag" can reach the new file only from
      // what this object already held.
      defaults.set("mode", "extend");
    }

    const JsonDefaults restarted(file);
    EXPECT_EQ(restarted.get<std::int64_t>("port"), 9000) << name;
    EXPECT_TRUE(restarted.flag("flag")) << name;
    EXPECT_EQ(restarted.text("mode"), "extend") << name;
    if (content) EXPECT_EQ(readFile(file.string() + ".unreadable"), *content) << name;
  }
}

TEST_F(JsonDefaultsTest, AFailedWriteIsTriedAgain) {
  const LogCapture log;
  writeFile(file.parent_path(), "in the way");
  {
    JsonDefaults defaults(file);
    defaults.set("mode", "mirror");
    // Waiting for the log entry makes sure that a write has failed before the obstacle is removed.
    // The setting must then be written without being set again.
    ASSERT_TRUE(waitUntil([&] { return log.contains("could not write"); }));
    fs::remove(file.parent_path());
  }
  EXPECT_EQ(JsonDefaults(file).text("mode"), "mirror");
}

TEST_F(JsonDefaultsTest, AKillDuringAWriteLosesNothingAlreadyStored) {
  JsonDefaults(file).set("mode", "mirror");
  const auto dieWhileWriting = [&] {
    // The process may not write a file beyond 1000 bytes, and the new setting alone has 2000. The
    // write is stopped midway by SIGXFSZ, whose handler kills the process before any destructor or
    // cleanup can run.
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, [](int) { raise(SIGKILL); });
    JsonDefaults(file).set("long", std::string(2000, 'x'));
  };
  // The lambda runs in a child process, so the limit, the handler and the kill do not touch the
  // test itself.
  EXPECT_EXIT(dieWhileWriting(), testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(JsonDefaults(file).text("mode"), "mirror");
}

}  // namespace

}  // namespace tessary
