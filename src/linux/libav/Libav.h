#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <memory>

namespace tessary::Libav {

struct Free {
  void operator()(AVBufferRef* buffer) const { av_buffer_unref(&buffer); }
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

using Buffer = std::unique_ptr<AVBufferRef, Free>;
using Context = std::unique_ptr<AVCodecContext, Free>;
using Frame = std::unique_ptr<AVFrame, Free>;
using Packet = std::unique_ptr<AVPacket, Free>;

// These throw std::bad_alloc rather than give null.

/// Also silences the library's own log: its failures reach ours as statuses.
Context makeContext(const AVCodec& codec);
Frame makeFrame();
Packet makePacket();

}  // namespace tessary::Libav
