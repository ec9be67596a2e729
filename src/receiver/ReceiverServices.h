#pragma once

#include "platform/DisplayLayer.h"
#include "platform/ImageDecoder.h"
#include "platform/Network.h"
#include "platform/UserDefaults.h"

namespace tessary {

/// What a receiver needs of its host. They are used until the receiver's queue has ended.
struct ReceiverServices {
  Network& network;
  UserDefaults& defaults;
  DisplayLayer& displayLayer;
  VideoDecoders& decoders;
  const ImageDecoder& images;
};

}  // namespace tessary
