/*
 * Runs ffmpeg in a temporary folder to encode six frames, half orange and half blue, and reads
 * them back as one byte string per picture. The constructor does all the work, so a finished clip
 * needs neither the folder nor ffmpeg.
 */
#include "EncodedClip.h"

#include <fmt/core.h>

#include "base/text/Encoding.h"
#include "support/Process.h"

namespace tessary {

EncodedClip::EncodedClip(VideoCodec codec, int pixelsWide, int pixelsHigh,
                         const std::string& matrix, const std::string& range)
    : width(pixelsWide), height(pixelsHigh) {
  using namespace std::string_view_literals;
  const bool isHevc = codec == VideoCodec::hevc;
  const TemporaryFolder folder;
  const std::string source = fmt::format(
      "color=0xE06020:{0}x{1},format=rgb24[a];color=0x2080C0:{0}x{1},format=rgb24[b];"
      "[a][b]hstack,scale=out_color_matrix={2}:out_range={3},format=yuv420p",
      width / 2, height, matrix, range);
  run({"ffmpeg",
       "-nostdin",
       "-v",
       "error",
       "-filter_complex",
       source,
       "-frames",
       "6",
       "-colorspace",
       matrix,
       "-color_range",
       range,
       "-c:v",
       isHevc ? "libx265" : "libx264",
       "-tune",
       "zerolatency",
       isHevc ? "-x265-params" : "-x264-params",
       isHevc ? "keyint=3:open-gop=0:aud=1:pools=none:qp=10"
              : "keyint=3:aud=1:slices=2:cqm=jvt:qp=10",
       "-f",
       "image2",
       folder / "%d.bin"});

  for (int number = 1; number <= 6; ++number) {
    const std::string unit = readFile(folder / fmt::format("{}.bin", number));
    // Start codes are first all cut to three bytes and then all widened to four. Widening alone
    // would turn a 00 00 00 01 that is already there into 00 00 00 00 01.
    const std::string shortCodes = replacingAll(unit, "\0\0\0\1"sv, "\0\0\1"sv);
    pictures.push_back(toBytes(replacingAll(shortCodes, "\0\0\1"sv, "\0\0\0\1"sv)));
  }
}

}  // namespace tessary
