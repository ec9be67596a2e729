#pragma once

#include "platform/VideoEncoder.h"

namespace tessary {

/// Takes one picture in Annex-B form apart, whether its start codes have three bytes or four.
EncodedPicture parseAccessUnit(ByteView annexB, VideoCodec codec);

}  // namespace tessary
