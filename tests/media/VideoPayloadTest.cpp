/*
 * Checks the bytes built from an encoded picture: times cut to whole milliseconds, then units
 * behind start codes.
 */
#include <gtest/gtest.h>

#include "media/VideoPayload.h"

namespace tessary {
namespace {

using namespace std::string_literals;

TEST(VideoPayload, IsTheTimingHeaderAndThenAnnexB) {
  const std::string header = R"({"cap":1700000000123,"snd":1700000000127})";
  const std::string start = "\0\0\0\1"s;
  const auto payload = [](bool isKeyframe, const std::string& data) {
    const EncodedPicture picture{isKeyframe, {toBytes("sps"), toBytes("pps")}, toBytes(data)};
    return std::string(asText(makeVideoPayload(picture, 1700000000123.9, 1700000000127.1)));
  };
  // The lengths 2 and 1 become start codes. Only the keyframe carries the parameter sets.
  EXPECT_EQ(payload(true, "\0\0\0\2xy\0\0\0\1z"s),
            header + start + "sps" + start + "pps" + start + "xy" + start + "z");
  EXPECT_EQ(payload(false, "\0\0\0\0"s), header + start);
  // A length that runs past the end stops the conversion and keeps the units before it.
  EXPECT_EQ(payload(false, "\0\0\0\1x\xff\xff\xff\xffz"s), header + start + "x");
}

}  // namespace
}  // namespace tessary
