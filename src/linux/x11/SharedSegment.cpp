/*
 * Creates an anonymous memory file, maps it here and then passes it to the X server, so that the
 * server can write pictures straight into memory this process reads.
 */
#include "linux/x11/SharedSegment.h"

#include <sys/mman.h>
#include <unistd.h>

#include <system_error>

namespace tessary {

SharedSegment::SharedSegment(const XConnection& x, std::size_t bytes)
    : x_(x), id_(xcb_generate_id(x.get())), memory_(nullptr, Unmap{bytes}) {
  const int file = memfd_create("tessary-capture", MFD_CLOEXEC);
  void* memory = file >= 0 && ftruncate(file, static_cast<off_t>(bytes)) == 0
                     ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0)
                     : MAP_FAILED;
  if (memory == MAP_FAILED) {
    // Saved first, since close() may overwrite it.
    const int error = errno;
    if (file >= 0) close(file);
    throw std::system_error(error, std::generic_category(), "no shared memory for the capture");
  }
  // Owned from here on: if the server refuses below, unwinding unmaps it, though ~SharedSegment()
  // does not run.
  memory_.reset(static_cast<std::uint8_t*>(memory));
  // XCB closes the file, whatever becomes of the request.
  if (!x_.succeeds(x_.send(xcb_shm_attach_fd_checked, id_, file, false))) {
    throw std::runtime_error("the X server cannot share memory with this process");
  }
}

void SharedSegment::Unmap::operator()(std::uint8_t* memory) const { munmap(memory, bytes); }

}  // namespace tessary
