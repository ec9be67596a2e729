#include "base/log/Log.h"

#include <fmt/chrono.h>

#include <cstdio>
#include <future>
#include <mutex>

#include "base/BuildInfo.h"
#include "base/log/RotatingLogFile.h"
#include "base/text/Encoding.h"
#include "platform/ThreadQueue.h"

namespace tessary::Log {

namespace {

constexpr std::uint64_t kMaxFileBytes = 8 * 1024 * 1024;
constexpr std::string_view kFolderName = "Kestrune";

struct State {
  std::mutex mutex;
  std::function<void(std::string_view)> observer;
  QueuePtr queue;
  std::shared_ptr<RotatingLogFile> writer;
};

/// Never destroyed: other threads may still log while the process exits.
State& state() {
  static auto* const instance = new State;
  return *instance;
}

std::string timeOfDay() {
  const WallTime now = SystemClock::shared().wallNow();
  return fmt::format("{:%H:%M:%S}.{:03}", fmt::localtime(std::chrono::system_clock::to_time_t(now)),
                     now.time_since_epoch() / 1ms % 1000);
}

/// Runs `job` on the log's queue. False when there is no file. The state's mutex is held.
bool withWriter(std::function<void(RotatingLogFile&)> job) {
  if (!state().writer) return false;
  state().queue->post([writer = state().writer, job = std::move(job)] { job(*writer); });
  return true;
}

}  // namespace

void info(std::string_view message) {
  const std::string text = escapingControlCharacters(message);
  const std::scoped_lock lock(state().mutex);
  std::string line = fmt::format("[{}] {}\n", timeOfDay(), text);
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
  withWriter([line = std::move(line)](RotatingLogFile& writer) { writer.append(asBytes(line)); });
  if (state().observer) state().observer(text);
}

void setObserver(std::function<void(std::string_view)> observer) {
  const std::scoped_lock lock(state().mutex);
  state().observer = std::move(observer);
}

void openFile(const Host& host) {
  auto writer = std::make_shared<RotatingLogFile>(
      directory(host.libraryFolder(), BuildInfo::bundleName), "brightweave", kMaxFileBytes);
  const std::scoped_lock lock(state().mutex);
  if (!state().queue) state().queue = std::make_shared<ThreadQueue>("log");
  state().writer = std::move(writer);
}

void flush() {
  const auto written = std::make_shared<std::promise<void>>();
  const std::future<void> done = written->get_future();
  {
    const std::scoped_lock lock(state().mutex);
    if (!withWriter([written](RotatingLogFile&) { written->set_value(); })) return;
  }
  done.wait();
}

void revealInFinder(Workspace& workspace, QueuePtr mainQueue) {
  const std::scoped_lock lock(state().mutex);
  withWriter([&workspace, mainQueue = std::move(mainQueue)](RotatingLogFile& writer) {
    mainQueue->post([&workspace, files = writer.existingFiles(), folder = writer.directory()] {
      if (files.empty()) {
        workspace.openPath(folder);
      } else {
        workspace.showFiles(files);
      }
    });
  });
}

std::filesystem::path directory(const std::filesystem::path& libraryFolder,
                                std::string_view bundleName) {
  return libraryFolder / "Logs" / (bundleName.starts_with(kFolderName) ? bundleName : kFolderName);
}

}  // namespace tessary::Log
