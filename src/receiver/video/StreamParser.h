#pragma once

#include "receiver/ReceiverPublisher.h"
#include "receiver/video/PictureOutput.h"

namespace tessary {

/// Turns video payloads into samples, and keeps the format that their parameter sets describe.
/// Receiver queue.
class StreamParser {
 public:
  StreamParser(PictureOutput& output, const ReceiverPublisher& publisher)
      : output_(output), publisher_(publisher) {}

  void reset();
  /// After a change, pictures are dropped until the new codec's parameter sets have come.
  void setCodec(VideoCodec codec);
  void handleAnnexB(ByteView bytes);

 private:
  enum class Role { picture, vps, sps, pps, dropped };

  Role roleOf(ByteView unit) const;
  void storeParameterSet(Bytes& stored, ByteView unit);
  void forgetParameterSets();
  void buildFormatDescription();

  PictureOutput& output_;
  const ReceiverPublisher& publisher_;
  VideoCodec streamCodec_ = VideoCodec::h264;
  // Empty until one has come.
  Bytes vps_;
  Bytes sps_;
  Bytes pps_;
  std::optional<VideoFormat> formatDesc_;
};

}  // namespace tessary
