/*
 * Brings captured pictures into the memory and pixel format that an encoder reads. configure()
 * must come first: it fixes the format of the conversion frame and, for VAAPI, makes the surface
 * pool. After that fill() lends or converts each picture in memory, and uploads the result if
 * there is a pool.
 */
#include "linux/encode/FrameSource.h"

#include <libyuv/convert.h>
#include <libyuv/convert_from_argb.h>

extern "C" {
#include <libavutil/hwcontext.h>
}

namespace tessary {

namespace {

using Input = EncoderCandidate::Input;

constexpr int kSurfaceCount = 4;

// Points the frame at the planes of the picture. A heap copy of the shared pointer travels as the
// frame's buffer, so the pixels live until libav drops its last reference.
int lend(AVFrame& frame, const PixelBufferPtr& pixels) {
  frame.format = AV_PIX_FMT_NV12;
  frame.width = pixels->width;
  frame.height = pixels->height;
  for (std::size_t plane = 0; plane < pixels->planes.size(); ++plane) {
    // AVFrame has no const planes. The read-only flag on the buffer below tells libav not to write
    // to them.
    frame.data[plane] = const_cast<std::uint8_t*>(pixels->planes[plane].data);
    frame.linesize[plane] = pixels->planes[plane].stride;
  }
  // libavcodec copies a frame that has no buffer to hold on to.
  auto* hold = new PixelBufferPtr(pixels);
  const auto letGo = [](void* held, std::uint8_t*) { delete static_cast<PixelBufferPtr*>(held); };
  // The size is zero because this buffer only carries ownership; the planes are found through data
  // and linesize.
  frame.buf[0] = av_buffer_create(frame.data[0], 0, letGo, hold, AV_BUFFER_FLAG_READONLY);
  if (frame.buf[0]) return 0;
  // A failed av_buffer_create does not call letGo, so the copy must be deleted here.
  delete hold;
  return AVERROR(ENOMEM);
}

// NV12 to NV12 never gets here, since fillInMemory lends it. An NV12 target therefore means a BGRA
// source.
void convert(const PixelBuffer& from, AVFrame& to) {
  const auto& [first, second] = from.planes;
  if (to.format == AV_PIX_FMT_NV12) {
    libyuv::ARGBToNV12(first.data, first.stride, to.data[0], to.linesize[0], to.data[1],
                       to.linesize[1], to.width, to.height);
  } else if (from.format == PixelFormat::bgra) {
    libyuv::ARGBToI420(first.data, first.stride, to.data[0], to.linesize[0], to.data[1],
                       to.linesize[1], to.data[2], to.linesize[2], to.width, to.height);
  } else {
    libyuv::NV12ToI420(first.data, first.stride, second.data, second.stride, to.data[0],
                       to.linesize[0], to.data[1], to.linesize[1], to.data[2], to.linesize[2],
                       to.width, to.height);
  }
}

}  // namespace

int FrameSource::configure(AVCodecContext& context) {
  context.pix_fmt = input_ == Input::planar ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_NV12;
  // Must be set before makeSurfacePool changes pix_fmt to VAAPI: the conversion frame stays in
  // ordinary memory.
  converted_->format = context.pix_fmt;
  converted_->width = context.width;
  converted_->height = context.height;
  // The matrix is that of libyuv's conversion; the colours themselves are the desktop's sRGB.
  context.colorspace = AVCOL_SPC_SMPTE170M;
  // Limited range, as libyuv writes it: black has luma 16 and white 235.
  context.color_range = AVCOL_RANGE_MPEG;
  context.color_primaries = AVCOL_PRI_BT709;
  context.color_trc = AVCOL_TRC_IEC61966_2_1;
  return input_ == Input::vaapiSurface ? makeSurfacePool(context) : 0;
}

int FrameSource::makeSurfacePool(AVCodecContext& context) {
  AVBufferRef* opened = nullptr;
  int status = av_hwdevice_ctx_create(&opened, AV_HWDEVICE_TYPE_VAAPI, nullptr, nullptr, 0);
  if (status < 0) return status;
  // The pool takes its own reference to the device, so this one may go at the end of the method.
  const Libav::Buffer device(opened);
  surfaces_.reset(av_hwframe_ctx_alloc(device.get()));
  if (!surfaces_) return AVERROR(ENOMEM);

  auto& pool = *reinterpret_cast<AVHWFramesContext*>(surfaces_->data);
  // Frames from the pool are VAAPI surfaces outside and NV12 inside, which is also the form of the
  // upload.
  pool.format = AV_PIX_FMT_VAAPI;
  pool.sw_format = AV_PIX_FMT_NV12;
  pool.width = context.width;
  pool.height = context.height;
  pool.initial_pool_size = kSurfaceCount;
  status = av_hwframe_ctx_init(surfaces_.get());
  if (status < 0) return status;
  context.pix_fmt = AV_PIX_FMT_VAAPI;
  // A second reference, which the context releases itself; surfaces_ keeps the pool for fill().
  context.hw_frames_ctx = av_buffer_ref(surfaces_.get());
  return context.hw_frames_ctx ? 0 : AVERROR(ENOMEM);
}

int FrameSource::fill(AVFrame& frame, const PixelBufferPtr& pixels) {
  if (!surfaces_) return fillInMemory(frame, pixels);
  const Libav::Frame inMemory = Libav::makeFrame();
  int status = fillInMemory(*inMemory, pixels);
  // The surface returns to the pool once the encoder and the caller have dropped it. The upload
  // copies, so the lent pixels are free again on return.
  if (status >= 0) status = av_hwframe_get_buffer(surfaces_.get(), &frame, 0);
  if (status >= 0) status = av_hwframe_transfer_data(&frame, inMemory.get(), 0);
  return status;
}

int FrameSource::fillInMemory(AVFrame& frame, const PixelBufferPtr& pixels) {
  if (pixels->format == PixelFormat::nv12 && input_ != Input::planar) return lend(frame, pixels);
  // The encoder may still hold the last converted picture. If so, this gives converted_ a new
  // buffer instead of overwriting that picture.
  const int status = converted_->buf[0] ? av_frame_make_writable(converted_.get())
                                        : av_frame_get_buffer(converted_.get(), 0);
  if (status < 0) return status;
  convert(*pixels, *converted_);
  return av_frame_ref(&frame, converted_.get());
}

}  // namespace tessary
