/*
 * Splits a payload into NAL units, stores the parameter sets and joins the picture units into one
 * sample for PictureOutput. A changed set discards the format, which is rebuilt once all the sets
 * that the codec needs are there. Until then pictures are dropped. A codec change or reset() also
 * clears the sets and the shown image.
 */
#include "receiver/video/StreamParser.h"

#include <algorithm>

#include "base/log/Log.h"
#include "base/wire/Framing.h"
#include "receiver/video/SequenceParameters.h"

namespace tessary {

namespace {

enum H264UnitType { kH264Sei = 6, kH264Sps, kH264Pps };
enum HevcUnitType { kHevcVps = 32, kHevcSps, kHevcPps };

constexpr int kInvalidParameterSetStatus = -1;

}  // namespace

void StreamParser::reset() {
  streamCodec_ = VideoCodec::h264;
  forgetParameterSets();
  output_.releaseDecoder();
}

void StreamParser::setCodec(VideoCodec codec) {
  if (std::exchange(streamCodec_, codec) != codec) forgetParameterSets();
}

void StreamParser::handleAnnexB(ByteView bytes) {
  VideoPayload payload(bytes);
  if (!payload.hasUnits()) return;

  Bytes sample;
  // Enough for every unit, as each length prefix takes the four bytes of the start code it
  // replaces.
  sample.reserve(bytes.size());
  while (const auto unit = payload.nextUnit()) {
    switch (roleOf(*unit)) {
      case Role::picture:
        // A unit of 5 bytes is preceded by 0, 0, 0, 5.
        appendBigEndian32(sample, static_cast<std::uint32_t>(unit->size()));
        append(sample, *unit);
        break;
      case Role::vps:
        storeParameterSet(vps_, *unit);
        break;
      case Role::sps:
        storeParameterSet(sps_, *unit);
        break;
      case Role::pps:
        storeParameterSet(pps_, *unit);
        break;
      case Role::dropped:
        break;
    }
  }
  // Done after the loop, so that pictures in this payload can use sets that arrived with them, in
  // whatever order.
  if (!formatDesc_) buildFormatDescription();
  if (formatDesc_ && !sample.empty()) output_.enqueueFrame(*formatDesc_, sample, payload.timing());
}

StreamParser::Role StreamParser::roleOf(ByteView unit) const {
  if (streamCodec_ == VideoCodec::h264) {
    // The type is in the low five bits: 0x67 gives 7, a sequence parameter set. The unit has a
    // first byte because nextUnit() returns no empty ones.
    const int type = unit[0] & 0x1F;
    if (type == kH264Sps) return Role::sps;
    if (type == kH264Pps) return Role::pps;
    return type == kH264Sei ? Role::dropped : Role::picture;
  }
  if (unit.size() < 2) return Role::dropped;
  // The type is in the six bits below the top one: 0x42 gives 33. Types above the parameter sets,
  // such as SEI, are dropped.
  const int type = unit[0] >> 1 & 0x3F;
  if (type == kHevcVps) return Role::vps;
  if (type == kHevcSps) return Role::sps;
  if (type == kHevcPps) return Role::pps;
  return type < kHevcVps ? Role::picture : Role::dropped;
}

void StreamParser::storeParameterSet(Bytes& stored, ByteView unit) {
  // Senders may repeat the same sets; keeping the format then avoids a rebuild, which would remove
  // the image.
  if (std::ranges::equal(stored, unit)) return;
  stored = toBytes(unit);
  formatDesc_.reset();
}

void StreamParser::forgetParameterSets() {
  vps_ = sps_ = pps_ = {};
  formatDesc_.reset();
  output_.removeImage();
}

void StreamParser::buildFormatDescription() {
  const bool isHevc = streamCodec_ == VideoCodec::hevc;
  if (sps_.empty() || pps_.empty() || (isHevc && vps_.empty())) return;
  output_.removeImage();

  const auto sequence = SequenceParameters::parse(streamCodec_, sps_);
  // The format stays empty on failure, so the next payload with units tries again.
  if (!sequence) {
    Log::info("{}format description FAILED: {}", isHevc ? "HEVC " : "", kInvalidParameterSetStatus);
    return;
  }
  // Binds by position, so the names must follow the member order of SequenceParameters.
  const auto [width, height, primaries, transfer, matrix] = *sequence;
  if (isHevc) {
    formatDesc_ = {streamCodec_, {vps_, sps_, pps_}, width, height};
    Log::info("HEVC format description built: {}x{}", width, height);
  } else {
    formatDesc_ = {streamCodec_, {sps_, pps_}, width, height};
    Log::info("format description built: {}x{} primaries={} transfer={} matrix={}", width, height,
              primaries, transfer, matrix);
  }
  publisher_.set(&ReceiverState::videoSize,
                 Size{static_cast<double>(width), static_cast<double>(height)});
  publisher_.setStatus(fmt::format("Receiving {}×{}", width, height));
}

}  // namespace tessary
