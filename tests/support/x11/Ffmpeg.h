#pragma once

#include <string>

#include "platform/VideoEncoder.h"
#include "support/x11/RgbImage.h"

/// The `ffmpeg` programs as an independent judge of Annex-B streams. Both throw on a broken one.
namespace tessary::Ffmpeg {

/// Every picture, at the size of the first.
std::vector<RgbImage> decode(ByteView annexB, VideoCodec codec);
/// The stream's properties as lines of "key=value", such as "profile=High".
std::string describe(ByteView annexB, VideoCodec codec);

}  // namespace tessary::Ffmpeg
