/*
 * Wraps a POSIX file descriptor. Calls whose failure must be reported go through checked(), which
 * repeats them when a signal interrupts and throws otherwise. Reading and writing loop, since one
 * call may handle fewer bytes than asked.
 */
#include "base/File.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <system_error>

namespace tessary {

namespace fs = std::filesystem;

namespace {

template <class Call>
auto checked(Call call) {
  for (;;) {
    if (const auto result = call(); result >= 0) return result;
    if (errno != EINTR) throw std::system_error(errno, std::generic_category());
  }
}

}  // namespace

File::File(const fs::path& path, int flags, mode_t mode)
    : descriptor_(checked([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); })) {}

File::~File() {
  // A moved-from file holds -1 and closes nothing.
  if (descriptor_ >= 0) ::close(descriptor_);
}

void File::replace(const fs::path& path, ByteView content) {
  // Resolved first, so that a symbolic link to the file stays one.
  const fs::path target = fs::weakly_canonical(fs::absolute(path));
  // Beside the target, because rename() replaces a file in one step only within a file system.
  // Process 42 drafts a.txt as a.txt.42.new.
  const fs::path draft = fmt::format("{}.{}.new", target.string(), ::getpid());
  fs::create_directories(target.parent_path());
  // A draft left by an earlier process with this ID would make O_EXCL fail.
  fs::remove(draft);
  try {
    const File file(draft, O_WRONLY | O_CREAT | O_EXCL);
    file.write(content);
    // The content must reach the disk before the name does, or a power loss could leave the name
    // on an incomplete file.
    checked([&] { return ::fsync(file.descriptor_); });
    fs::rename(draft, target);
  } catch (const std::system_error&) {
    ::unlink(draft.c_str());
    throw;
  }
}

bool File::isAt(const fs::path& path) const {
  struct stat opened{};
  struct stat named{};
  return ::fstat(descriptor_, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

std::uint64_t File::size() const {
  struct stat status{};
  checked([&] { return ::fstat(descriptor_, &status); });
  return static_cast<std::uint64_t>(status.st_size);
}

Bytes File::readToEnd() const {
  Bytes content;
  std::array<std::uint8_t, 16384> chunk{};
  // Reads from the current offset; a count of 0 is the end of the file.
  while (const auto count =
             checked([&] { return ::read(descriptor_, chunk.data(), chunk.size()); })) {
    append(content, ByteView(chunk).first(count));
  }
  return content;
}

void File::write(ByteView bytes) const {
  while (!bytes.empty()) {
    bytes =
        bytes.subspan(checked([&] { return ::write(descriptor_, bytes.data(), bytes.size()); }));
  }
}

void File::truncate() const {
  // The offset stays: without O_APPEND, the next write starts where the last one ended.
  checked([&] { return ::ftruncate(descriptor_, 0); });
}

}  // namespace tessary
