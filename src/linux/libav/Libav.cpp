/*
 * Allocates libav contexts, frames and packets, each owned by a smart pointer that frees it.
 */
#include "linux/libav/Libav.h"

#include <mutex>
#include <new>

namespace tessary::Libav {

namespace {

template <class T>
std::unique_ptr<T, Free> own(T* allocated) {
  if (!allocated) throw std::bad_alloc();
  return std::unique_ptr<T, Free>(allocated);
}

}  // namespace

Context makeContext(const AVCodec& codec) {
  // The log level is global to the process, so setting it once is enough.
  static std::once_flag silenced;
  std::call_once(silenced, [] { av_log_set_level(AV_LOG_QUIET); });
  return own(avcodec_alloc_context3(&codec));
}

Frame makeFrame() { return own(av_frame_alloc()); }
Packet makePacket() { return own(av_packet_alloc()); }

}  // namespace tessary::Libav
