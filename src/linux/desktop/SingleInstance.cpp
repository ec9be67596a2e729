/*
 * Decides by a lock on a named pipe which process came first, and carries later starts to it as
 * bytes in that pipe. The constructor opens the pipe, tries the lock and, if another holds it,
 * writes one byte. The first instance then calls listen(), whose notifier reads those bytes.
 */
#include "linux/desktop/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/log/Log.h"
#include "base/text/Encoding.h"

namespace tessary {

namespace fs = std::filesystem;

namespace {

File openPipe(const fs::path& path) {
  fs::create_directories(path.parent_path());
  ::mkfifo(path.c_str(), 0600);
  // Opened for both reading and writing, a FIFO on Linux needs no other end to open, and shows no
  // end of file when a later instance closes its own.
  File pipe(path, O_RDWR | O_NONBLOCK | O_NOFOLLOW);
  struct stat status{};
  // The path may have existed before, so the opened descriptor itself must prove to be a FIFO of
  // this user.
  if (::fstat(pipe.descriptor(), &status) != 0 || !S_ISFIFO(status.st_mode) ||
      status.st_uid != ::geteuid()) {
    throw std::system_error(std::make_error_code(std::errc::file_exists));
  }
  return pipe;
}

}  // namespace

fs::path SingleInstance::pipeFor(const std::string& displayName, const fs::path& fallbackFolder) {
  const fs::path runtime = qgetenv("XDG_RUNTIME_DIR").toStdString();
  // Drops the screen number: ":0.1" becomes ":0". The search for the dot starts at the last colon,
  // so "my.host:10.0" keeps its host and becomes "my.host:10".
  const std::string withoutScreen =
      displayName.substr(0, displayName.find('.', displayName.rfind(':')));
  return (runtime.is_absolute() ? runtime : fallbackFolder) /
         ("tessary-instance" + replacingAll(withoutScreen, "/", "_"));
}

SingleInstance::SingleInstance(const fs::path& pipe) {
  try {
    pipe_.emplace(openPipe(pipe));
    // Only a lock held elsewhere makes this a later instance; other lock failures count as first.
    isFirst_ = ::flock(pipe_->descriptor(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    if (!isFirst_) pipe_->write(asBytes(std::string_view("\n")));
  } catch (const std::system_error& error) {
    Log::info("cannot reach other instances through {}: {}", pipe.string(), error.what());
  }
}

void SingleInstance::listen(Job onStartedAgain) {
  if (!pipe_) return;
  const int descriptor = pipe_->descriptor();
  notifier_.emplace(descriptor, QSocketNotifier::Read);
  QObject::connect(&*notifier_, &QSocketNotifier::activated,
                   [descriptor, onStartedAgain = std::move(onStartedAgain)] {
                     // One read takes up to 256 waiting bytes, so several quick starts may lead to
                     // a single call.
                     std::array<char, 256> requests{};
                     if (::read(descriptor, requests.data(), requests.size()) > 0) onStartedAgain();
                   });
}

}  // namespace tessary
