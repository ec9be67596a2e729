#pragma once

#include "platform/VideoEncoder.h"

namespace tessary {

/// One picture as it travels: the timing header, then Annex-B. The times are wall milliseconds.
Bytes makeVideoPayload(const EncodedPicture& picture, double submittedAt, double packagedAt);

}  // namespace tessary
