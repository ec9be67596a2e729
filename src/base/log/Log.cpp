#include "base/log/Log.h"

#include <fmt/chrono.h>

#include <condition_variable>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>

#include "base/BuildInfo.h"
#include "base/log/RotatingLogFile.h"
#include "base/text/Encoding.h"
#include "platform/ThreadQueue.h"

namespace tessary::Log {

namespace {

constexpr std::uint64_t kMaxFileBytes = 8 * 1024 * 1024;
constexpr std::string_view kFolderName = "Kestrune";

using Observer = std::function<void(std::string_view)>;

struct State {
  std::mutex mutex;
  std::shared_ptr<const Observer> observer;
  /// Calls of an observer under way, each outside the mutex.
  int observing = 0;
  std::condition_variable observed;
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
  std::shared_ptr<const Observer> observer;
  {
    const std::scoped_lock lock(state().mutex);
    std::string line = fmt::format("[{}] {}\n", timeOfDay(), text);
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    withWriter([line = std::move(line)](RotatingLogFile& writer) { writer.append(asBytes(line)); });
    observer = state().observer;
    if (!observer) return;
    ++state().observing;
  }
  // Outside the mutex, so that an observer that takes its time holds up only this thread, and the
  // others go on logging meanwhile.
  struct Done {
    ~Done() {
      const std::scoped_lock lock(state().mutex);
      if (--state().observing == 0) state().observed.notify_all();
    }
  } done;
  (*observer)(text);
}

void setObserver(Observer observer) {
  std::unique_lock lock(state().mutex);
  state().observer = observer ? std::make_shared<const Observer>(std::move(observer)) : nullptr;
  // What the one replaced refers to may go once this returns.
  state().observed.wait(lock, [] { return state().observing == 0; });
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
