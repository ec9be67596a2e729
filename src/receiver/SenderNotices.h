#pragma once

#include "base/wire/JsonFwd.h"
#include "platform/ImageDecoder.h"
#include "receiver/ReceiverState.h"

/// Reads the control messages that end in something for the owner to show.
namespace tessary::SenderNotices {

/// None when a "cursorImg" lacks its size, or its image is damaged or too large.
std::optional<CursorSprite> cursorSprite(const Json& message, const ImageDecoder& images);
UpdateReceiver updateReceiver(const Json& updateRequired);
UpdateMac updateMac(std::string_view deviceKind);

}  // namespace tessary::SenderNotices
