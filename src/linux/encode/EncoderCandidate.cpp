/*
 * Lists the encoders to try, with their input form and options. LibavEncoders keeps to this order
 * within a codec and takes the first that works, so moving an entry changes which encoder is
 * preferred.
 */
#include "linux/encode/EncoderCandidate.h"

namespace tessary {

std::vector<EncoderCandidate> EncoderCandidate::all(bool allowsSoftwareHevc) {
  using enum VideoCodec;
  // These strings end in a space because more options are appended. With forced-idr a requested
  // keyframe becomes an IDR picture, the only kind that parseAccessUnit counts as a keyframe.
  const std::string nvenc = "preset=p1 tune=ull rc=vbr zerolatency=1 delay=0 forced-idr=1 ";
  const std::string vaapi = "async_depth=1 ";
  // Some Intel chips have only the low-power encoder.
  const std::string vaapiLowPower = vaapi + "low_power=1 ";
  const std::string software = "preset=ultrafast tune=zerolatency forced-idr=1 ";
  const std::string high = "profile=high";
  const std::string main = "profile=main";
  const Input surface = Input::vaapiSurface;

  std::vector<EncoderCandidate> candidates{
      {.codec = h264, .name = "h264_nvenc", .options = nvenc + high},
      {.codec = h264, .name = "h264_vaapi", .input = surface, .options = vaapi + high},
      {.codec = h264, .name = "h264_vaapi", .input = surface, .options = vaapiLowPower + high},
      // The fastest preset makes a Baseline stream unless these two tools are turned back on.
      {.codec = h264,
       .name = "libx264",
       .followsBudget = true,
       .options = software + "crf=18 x264-params=cabac=1:8x8dct=1"},
      {.codec = hevc, .name = "hevc_nvenc", .options = nvenc + main},
      {.codec = hevc, .name = "hevc_vaapi", .input = surface, .options = vaapi + main},
      {.codec = hevc, .name = "hevc_vaapi", .input = surface, .options = vaapiLowPower + main},
  };
  // Added last, so hardware HEVC still wins. The x265 parameters are one option with colons
  // inside, as spaces separate options. Closed GOPs keep its keyframes IDR pictures.
  if (allowsSoftwareHevc) {
    candidates.push_back(
        {.codec = hevc,
         .name = "libx265",
         .input = Input::planar,
         .options = software + "x265-params=log-level=none:open-gop=0:info=0:pools=4"});
  }
  return candidates;
}

}  // namespace tessary
