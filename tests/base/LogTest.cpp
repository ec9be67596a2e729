/*
 * Checks logging from the bytes on disk up to the text of a diagnostics report. The rotation tests
 * share a fixture with a tiny size cap and compare the previous and current generation as one
 * string. The throttling policies are handed their times as plain numbers and answer with an
 * action, so their tests need neither a clock nor a sleep. Where the log's own file is read back,
 * a flush has to come first.
 */
#include <gmock/gmock.h>
#include <sys/wait.h>

#include <set>
#include <thread>

#include "base/log/LogSnapshot.h"
#include "base/log/RotatingLogFile.h"
#include "base/log/ThrottledLogPolicy.h"
#include "base/log/UnknownControlTypeLogPolicy.h"
#include "support/FakeHost.h"
#include "support/LogCapture.h"
#include "support/Schedulers.h"
#include "support/Wait.h"

namespace tessary {

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::StartsWith;

class RotatingLogFileTest : public testing::Test {
 protected:
  void append(std::string_view entry) { log.append(asBytes(entry)); }
  // Joins the older and the newer generation with a bar; a file that does not exist reads as
  // empty, so "|abc" means nothing has rotated yet.
  std::string generations() const {
    return readFile(folder / "logs/a-previous.log") + "|" + readFile(folder / "logs/a.log");
  }

  TemporaryFolder folder;
  std::vector<std::string> errors;
  // Declared last because its initialiser uses the folder and its callback writes to errors; both
  // must be built before it and outlive it.
  RotatingLogFile log{folder / "logs", "a", 6,
                      [this](const auto& text) { errors.push_back(text); }};
};

TEST_F(RotatingLogFileTest, RotatesOnlyWhenTheEntryDoesNotFit) {
  append("abc");
  append("def");
  EXPECT_EQ(generations(), "|abcdef");
  // The first two entries fill the 6-byte cap exactly, which still fits. One more byte would make
  // 7, so the file rotates before "g" is written.
  append("g");
  EXPECT_EQ(generations(), "abcdef|g");
  // Ten bytes can never fit, so the last six are kept and the cut is reported. The rotation also
  // replaces the old "abcdef" generation with "g".
  append("0123456789");
  EXPECT_EQ(generations(), "g|456789");
  EXPECT_THAT(errors, ElementsAre("entry exceeded the log cap; only its newest 6 bytes were kept"));
  EXPECT_THAT(log.existingFiles(), ElementsAre(log.fileURL(), log.rotatedURL()));
}

TEST_F(RotatingLogFileTest, ReportsFailuresAndCarriesOn) {
  // A plain file where the folder belongs makes the lock impossible to open, so this entry is lost
  // with one error. Later appends recreate the folder by themselves, even after it is deleted
  // between two entries.
  writeFile(log.directory(), "in the way");
  append("lost");
  fs::remove(log.directory());
  append("gone");
  fs::remove_all(log.directory());
  append("again");
  EXPECT_EQ(generations(), "|again");

  // A directory that is not empty cannot be replaced by a rename. "again" plus "anew" is 9 bytes,
  // so rotation is due and fails; the current file then starts over with "anew" and "again" is
  // gone.
  fs::create_directories(log.rotatedURL() / "in the way");
  append("anew");
  EXPECT_EQ(readFile(log.fileURL()), "anew");
  EXPECT_THAT(errors, ElementsAre(StartsWith("could not open the log lock: "),
                                  StartsWith("could not rotate ")));
}

TEST_F(RotatingLogFileTest, TwoProcessesLoseAndTearNoLineAcrossARotation) {
  constexpr int kLines = 2000;
  const auto line = [](char writer, int number) {
    return fmt::format("{}{:08}\n", writer, number);
  };
  std::vector<pid_t> children;
  for (const char writer : {'a', 'b'}) {
    children.push_back(fork());
    if (children.back() != 0) continue;
    // Each line is 10 bytes, so the cap is 20,000 and the 40,000 bytes from both writers cause
    // exactly one rotation, leaving two full files.
    RotatingLogFile shared(log.directory(), "a", kLines * line(writer, 0).size());
    for (int number = 0; number < kLines; ++number) shared.append(asBytes(line(writer, number)));
    // Leaves the child at once, without running the fixture's destructors or the rest of the test
    // program a second time.
    _exit(0);
  }
  for (const pid_t child : children) waitpid(child, nullptr, 0);

  EXPECT_EQ(fs::file_size(log.rotatedURL()), fs::file_size(log.fileURL()));
  std::istringstream lines(readFile(log.rotatedURL()) + readFile(log.fileURL()));
  std::map<char, int> counts;
  for (std::string text; std::getline(lines, text);) {
    // The older file is read first, so each writer's numbers must count up from 0 without a gap; a
    // torn or missing line breaks the match.
    ASSERT_EQ(text + "\n", line(text[0], counts[text[0]]++));
  }
  EXPECT_EQ(counts, (std::map<char, int>{{'a', kLines}, {'b', kLines}}));
}

TEST(Log, APeersTextCanNeitherForgeALineNorDriveTheTerminal) {
  const LogCapture log;
  // Line breaks, control characters and bytes that are not UTF-8 come out as visible escapes,
  // while é stays readable. Braces inside an argument are not treated as a format.
  Log::info("device {}", "é\n[00:00] \x1b[2J\u009b\u2028\xff{}");
  EXPECT_THAT(log.messages(), ElementsAre(R"(device é\x0a[00:00] \x1b[2J\u009b\u2028\xff{})"));
}

TEST(Log, WhatIsDoneOnALineHoldsUpOnlyTheThreadThatLoggedIt) {
  LogCapture log;
  // Lives outside the callback because destroying a thread that has not been joined ends the
  // program.
  std::thread other;
  log.whenLogged("first", [&] {
    other = std::thread([] { Log::info("second"); });
    // Waits inside the handler for "first" until the other thread's line has arrived, which could
    // not happen if logging held a lock around the handler.
    EXPECT_TRUE(waitUntil([&] { return log.contains("second"); }));
  });
  Log::info("first");
  other.join();
  EXPECT_THAT(log.messages(), ElementsAre("first", "second"));
}

struct FileViewer final : Workspace {
  bool openDisplaySettings() override { return false; }
  void openUrl(const std::string&) override {}
  void openPath(const fs::path&) override {}
  void showFiles(const std::vector<fs::path>& files) override { shown = files; }

  std::vector<fs::path> shown;
};

TEST(Log, ReachesItsFileAndRevealsIt) {
  const FakeHost host;
  Log::openFile(host);
  Log::info("first");
  Log::flush();
  const fs::path file = host.folder / "Logs/Kestrune/brightweave.log";
  EXPECT_THAT(readFile(file), testing::MatchesRegex("\\[[0-9:]{8}\\.[0-9]{3}\\] first\n"));

  ManualScheduler scheduler;
  FileViewer viewer;
  Log::revealInFinder(viewer, scheduler.mainQueue());
  Log::flush();
  // The files are shown from the main queue, which here runs only when told to, so the viewer is
  // checked after it is drained.
  scheduler.runUntilIdle();
  EXPECT_THAT(viewer.shown, ElementsAre(file));
  EXPECT_EQ(Log::directory("/l", "Kestrune Beta"), "/l/Logs/Kestrune Beta");
}

TEST(ThrottledLogPolicy, GathersABurstIntoOneReport) {
  using Policy = ThrottledLogPolicy<int>;
  Policy policy;
  EXPECT_EQ(policy.record(1, 10.0), Policy::Action(Policy::Report{1, 1}));
  // The last report was at 10.0 and the interval is one second, so 0.75 seconds remain. The record
  // at 11.5 asks for nothing more, as a flush is already due; that flush reports the latest value
  // and a count of 2.
  EXPECT_EQ(policy.record(2, 10.25), Policy::Action(Policy::Schedule{0.75}));
  EXPECT_EQ(policy.record(3, 11.5), Policy::Action());
  EXPECT_EQ(policy.flush(11.5), (Policy::Report{3, 2}));
  EXPECT_EQ(policy.flush(11.75), std::nullopt);
  EXPECT_EQ(policy.record(4, 12.5), Policy::Action(Policy::Report{4, 1}));
}

TEST(UnknownControlTypeLogPolicy, NamesEachTypeOnceAndThenStops) {
  using Policy = UnknownControlTypeLogPolicy;
  Policy policy(2);
  EXPECT_EQ(policy.record("a"), Policy::Action(Policy::LogType{"a"}));
  EXPECT_EQ(policy.record("A"), Policy::Action(Policy::LogType{"A"}));
  EXPECT_EQ(policy.record("a"), Policy::Action());
  // With a limit of 2, "a" and "A" use it up because case matters. The next new name gets a single
  // suppression notice, and later ones get silence.
  EXPECT_EQ(policy.record("b"), Policy::Action(Policy::LogSuppression{2}));
  EXPECT_EQ(policy.record("c"), Policy::Action());
}

TEST(LogSnapshot, KeepsTheNewestWholeLinesUnderAHeader) {
  const WallTime time(1'709'618'829s);
  const LogSnapshot::Context context{"1.0", "7", "iPad", "17.4", "Pad"};
  // POSIX zone strings count westward, so -8 means eight hours ahead of UTC. The change takes
  // effect for the process through tzset.
  setenv("TZ", "<+08>-8", 1);
  tzset();
  const std::string header =
      "Brightweave diagnostics\nGenerated: 2024-03-05 14:07:09 +08:00\nApp: 1.0 (7)\n"
      "Device: iPad, iOS 17.4\nName: Pad\n";
  const std::string dropped = "(older entries dropped, keeping the newest 1 KB)\n";
  const auto compose = [&](std::string_view log) {
    return LogSnapshot::compose(context, time, asBytes(log), 8);
  };
  EXPECT_EQ(compose(""), header + "\n(no entries yet)\n");
  // The cut-off three-byte sequence becomes one replacement character, and the "z" after it
  // survives.
  EXPECT_EQ(compose("a\n\xe2\x82z"), header + "\na\n\uFFFDz\n");
  // The newest 8 bytes are "ond\nend\n"; the partial "ond" is dropped. The next case has no line
  // break to cut at, so its last 8 bytes are kept as they are.
  EXPECT_EQ(compose("first\nsecond\nend\n"), header + dropped + "\nend\n");
  EXPECT_EQ(compose("0123456789"), header + dropped + "\n23456789\n");

  // Each run of spaces and punctuation becomes one dash, with none left at the ends, so no path
  // separator survives; a name with nothing usable is left out altogether.
  EXPECT_EQ(LogSnapshot::fileName(" 客厅 e\u0301/../iPad (2)", time),
            "Brightweave-客厅-e\u0301-iPad-2-20240305-1407.txt");
  EXPECT_EQ(LogSnapshot::fileName("?!", time), "Brightweave-20240305-1407.txt");
  setenv("TZ", "UTC0", 1);
  tzset();
  EXPECT_THAT(compose(""), testing::HasSubstr("06:07:09 Z\n"));
}

}  // namespace

}  // namespace tessary
