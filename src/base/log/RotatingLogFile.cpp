#include "base/log/RotatingLogFile.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>

#include <cassert>
#include <cstdio>
#include <mutex>

namespace tessary {

namespace fs = std::filesystem;

namespace {

std::mutex processLock;

std::error_code changeLock(const File& file, int operation) {
  while (::flock(file.descriptor(), operation) != 0) {
    if (errno != EINTR) return {errno, std::generic_category()};
  }
  return {};
}

}  // namespace

RotatingLogFile::RotatingLogFile(Path directory, const std::string& baseName,
                                 std::uint64_t maxBytes, ErrorSink reportError)
    : directory_(std::move(directory)),
      fileURL_(directory_ / (baseName + ".log")),
      rotatedURL_(directory_ / (baseName + "-previous.log")),
      lockURL_(directory_ / ("." + baseName + ".lock")),
      maxBytes_(maxBytes),
      reportError_(std::move(reportError)) {
  assert(maxBytes > 0);
}

void RotatingLogFile::append(ByteView entry) {
  if (entry.size() > maxBytes_) {
    entry = entry.last(maxBytes_);
    reportError_(
        fmt::format("entry exceeded the log cap; only its newest {} bytes were kept", maxBytes_));
  }
  withExclusiveLock([&] {
    try {
      if (currentHandle().size() > maxBytes_ - entry.size()) rotate();
      handle_->write(entry);
    } catch (const std::system_error& error) {
      handle_.reset();
      reportError_(
          fmt::format("could not append to {}: {}", fileURL_.string(), error.code().message()));
    }
  });
}

std::vector<fs::path> RotatingLogFile::existingFiles() {
  std::vector<Path> files;
  withExclusiveLock([&] {
    try {
      currentHandle();
      for (const Path& path : {fileURL_, rotatedURL_}) {
        if (fs::exists(path)) files.push_back(path);
      }
    } catch (const std::system_error& error) {
      reportError_("could not prepare logs for Finder: " + error.code().message());
    }
  });
  return files;
}

void RotatingLogFile::printError(const std::string& message) {
  std::fprintf(stderr, "Brightweave log: %s\n", message.c_str());
}

const File& RotatingLogFile::currentHandle() {
  return keepOpen(handle_, fileURL_, O_WRONLY | O_APPEND);
}

const File& RotatingLogFile::currentLockHandle() { return keepOpen(lockHandle_, lockURL_, O_RDWR); }

const File& RotatingLogFile::keepOpen(std::optional<File>& handle, const Path& path,
                                      int flags) const {
  // Another process may have rotated the file, or the user deleted it.
  if (handle && handle->isAt(path)) return *handle;
  handle.reset();
  fs::create_directories(directory_);
  return handle.emplace(path, flags | O_CREAT);
}

void RotatingLogFile::rotate() {
  std::error_code error;
  fs::rename(fileURL_, rotatedURL_, error);
  if (error)
    reportError_(fmt::format("could not rotate {}: {}", fileURL_.string(), error.message()));
  // A new file is empty already. One that could not be moved starts again in place.
  currentHandle().truncate();
}

void RotatingLogFile::withExclusiveLock(const std::function<void()>& body) {
  const std::scoped_lock lock(processLock);
  try {
    currentLockHandle();
  } catch (const std::system_error& error) {
    reportError_("could not open the log lock: " + error.code().message());
    return;
  }
  if (const auto error = changeLock(*lockHandle_, LOCK_EX)) {
    reportError_("could not lock the log: " + error.message());
    return;
  }
  body();
  if (const auto error = changeLock(*lockHandle_, LOCK_UN)) {
    reportError_("could not unlock the log: " + error.message());
  }
}

}  // namespace tessary
