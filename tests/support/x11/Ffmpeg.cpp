/*
 * Hands a stream to the ffmpeg tools through files in a temporary folder, which lasts until the
 * result has been read. decode() turns the pictures back into images; describe() returns ffprobe's
 * text as it is.
 */
#include "support/x11/Ffmpeg.h"

#include <fstream>

#include "support/Process.h"

namespace tessary::Ffmpeg {

namespace {

std::string formatOf(VideoCodec codec) { return codec == VideoCodec::hevc ? "hevc" : "h264"; }

std::vector<RgbImage> readPpmSequence(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<RgbImage> images;
  std::string magic;
  int brightest = 0;
  // Ends when no further header can be read. One byte a channel is assumed, whatever `brightest`
  // says.
  for (RgbImage image; file >> magic >> image.width >> image.height >> brightest;) {
    // Drops the single whitespace byte after the header. Skipping more could swallow pixels, as
    // bytes of 10 or 32 are whitespace too.
    file.ignore();
    // Widened first so that the product is not computed in int; 4x2 pixels take 24 bytes.
    image.rgb.resize(std::size_t{3} * image.width * image.height);
    file.read(reinterpret_cast<char*>(image.rgb.data()), std::ssize(image.rgb));
    images.push_back(image);
  }
  return images;
}

}  // namespace

std::vector<RgbImage> decode(ByteView annexB, VideoCodec codec) {
  const TemporaryFolder folder;
  writeFile(folder / "stream", asText(annexB));
  // With passthrough no picture is repeated or dropped to fit a frame rate. At this log level a
  // run without errors prints nothing, so any output counts as a failure.
  const std::string complaints = run({"ffmpeg",
                                      "-nostdin",
                                      "-v",
                                      "error",
                                      "-xerror",
                                      "-threads",
                                      "1",
                                      "-f",
                                      formatOf(codec),
                                      "-i",
                                      folder / "stream",
                                      "-fps_mode",
                                      "passthrough",
                                      "-sws_flags",
                                      "bilinear+accurate_rnd+full_chroma_int",
                                      "-c:v",
                                      "ppm",
                                      "-f",
                                      "image2pipe",
                                      folder / "pictures"});
  if (!complaints.empty()) throw std::runtime_error("ffmpeg: " + complaints);
  return readPpmSequence(folder / "pictures");
}

std::string describe(ByteView annexB, VideoCodec codec) {
  const TemporaryFolder folder;
  writeFile(folder / "stream", asText(annexB));
  return run({"ffprobe", "-v", "error", "-f", formatOf(codec), "-show_streams", folder / "stream"});
}

}  // namespace tessary::Ffmpeg
