/*
 * Checks how incoming bytes become messages: FrameReader cuts a stream into payloads,
 * parseJsonObject admits shallow valid objects, and PhoneInfo::decode turns an object into facts
 * about a device. The hello tests lay a few fields over one minimal message, so a case shows just
 * what it changes. They draw a line between a mistyped field, which fails the whole hello, and a
 * bad panel, which is set aside in favour of the top-level size. PanelAnnouncement is checked from
 * the other end, by decoding what it writes.
 */
#include <gmock/gmock.h>

#include "base/wire/FrameReader.h"
#include "base/wire/Framing.h"
#include "base/wire/Json.h"
#include "base/wire/PanelAnnouncement.h"
#include "base/wire/PhoneInfo.h"

namespace tessary {

namespace {

// The given fields replace those of the same name, which is how a case can break pixelsWide. They
// come without the outer braces, and a malformed fragment throws from Json::parse instead of
// giving an empty result.
std::optional<PhoneInfo> helloWith(const std::string& fields) {
  Json hello = {{"pixelsWide", 1170}, {"pixelsHigh", 2532}, {"scale", 3}};
  hello.update(Json::parse("{" + fields + "}"));
  return PhoneInfo::decode(hello);
}

// The scale is 2 although helloWith sends 3: without a usable panel, the facts don't take over the
// top-level scale.
const PanelFacts kLegacyFacts{1170, 2532, 2.0, {}, {}};

TEST(Hello, TheSmallestOneHasDefaults) {
  // A null id or panel counts as absent, not as mistyped, and an unknown key is ignored.
  const auto hello = helloWith(R"("id":null,"panel":null,"unknown":[1])").value();
  EXPECT_EQ(hello.kind(), "device");
  EXPECT_EQ(hello.protocolVersion(), 1);
  EXPECT_EQ(hello.facts(), kLegacyFacts);
  EXPECT_FALSE(hello.hasInvalidPanel());
  EXPECT_FALSE(hello.id || hello.videoCaps || hello.legacyCeiling());
}

TEST(Hello, CarriesEveryField) {
  // A pv of 0 is kept and not replaced by the default of 1, and 9013.0 passes as an integer
  // because it has no fraction. The panel's size and scale win over the top-level ones.
  const auto hello = helloWith(R"("device":"iPad","id":"A","pv":0,"cursorPort":9013.0,
      "addrs":["fe80::1"],"maxEncodeWide":1920,"maxEncodeHigh":1080,"displayMaxFrameRate":120,
      "videoCaps":[{"codec":"hevc","maxWidth":3840}],"power":["shutdown"],
      "panel":{"pixelsWide":2048,"pixelsHigh":1536,"scale":2,"pointsWide":1024,"pointsHigh":768})")
                         .value();
  EXPECT_EQ(hello.kind(), "iPad");
  EXPECT_EQ(hello.id, "A");
  EXPECT_EQ(hello.protocolVersion(), 0);
  EXPECT_EQ(hello.cursorPort, 9013);
  EXPECT_THAT(*hello.addrs, testing::ElementsAre("fe80::1"));
  EXPECT_EQ(hello.legacyCeiling(), (PixelSize{1920, 1080}));
  EXPECT_EQ(hello.displayMaxFrameRate, 120);
  // Only the fields that were given are written back; the absent ones don't appear as null or
  // zero.
  EXPECT_EQ(serializeJson(hello.videoCaps->at(0).json()), R"({"codec":"hevc","maxWidth":3840})");
  EXPECT_THAT(*hello.power, testing::ElementsAre("shutdown"));
  EXPECT_EQ(hello.facts(), (PanelFacts{2048, 1536, 2, 1024, 768}));
}

TEST(Hello, OnlyTwoEncodeSidesAboveZeroMakeACeiling) {
  const std::pair<const char*, std::optional<PixelSize>> cases[] = {
      {R"("maxEncodeWide":1,"maxEncodeHigh":1)", PixelSize{1, 1}},
      {R"("maxEncodeWide":0,"maxEncodeHigh":0)", std::nullopt},
      {R"("maxEncodeWide":0,"maxEncodeHigh":1080)", std::nullopt},
      {R"("maxEncodeWide":1920,"maxEncodeHigh":0)", std::nullopt},
      {R"("maxEncodeWide":-1920,"maxEncodeHigh":1080)", std::nullopt},
      {R"("maxEncodeWide":1920)", std::nullopt},
      {R"("maxEncodeHigh":1080)", std::nullopt},
  };
  for (const auto& [fields, ceiling] : cases) {
    // A useless ceiling leaves the hello itself valid, since value() would throw otherwise.
    EXPECT_EQ(helloWith(fields).value().legacyCeiling(), ceiling) << fields;
  }
}

TEST(Hello, AnyMistypedFieldFailsIt) {
  // The first pv is one above the largest signed 64-bit integer. One bad element is enough to fail
  // a list and with it the hello, and a true is not taken for the number 1.
  for (const char* fields :
       {R"("pixelsWide":null)", R"("pixelsHigh":1.5)", R"("scale":"2")", R"("scale":true)",
        R"("device":1)", R"("pv":9223372036854775808)", R"("pv":1e19)", R"("addrs":["a",1])",
        R"("power":"shutdown")", R"("videoCaps":[{"maxWidth":1920}])", R"("videoCaps":[7])",
        R"("videoCaps":[{"codec":"h264","maxFrameRate":"60"}])"}) {
    EXPECT_FALSE(helloWith(fields)) << fields;
  }
}

TEST(Hello, AnInvalidPanelFallsBackToTheLegacyFacts) {
  for (const std::string panel :
       {R"("x")", R"({"pixelsWide":"2048","pixelsHigh":1536,"scale":2})",
        R"({"pixelsWide":1,"pixelsHigh":1536,"scale":2})",
        R"({"pixelsWide":2048,"pixelsHigh":1536,"scale":0})",
        R"({"pixelsWide":2048,"pixelsHigh":1536,"scale":2,"pointsWide":1024})",
        R"({"pixelsWide":2048,"pixelsHigh":1536,"scale":2,"pointsWide":1,"pointsHigh":800})"}) {
    const auto hello = helloWith(R"("panel":)" + panel).value();
    // Each panel breaks one rule, such as a side of one pixel, a zero scale or a single point
    // side, yet the hello still decodes.
    EXPECT_TRUE(hello.hasInvalidPanel()) << panel;
    EXPECT_EQ(hello.facts(), kLegacyFacts) << panel;
  }
}

TEST(Hello, AbsurdSizesAreClamped) {
  // The first width is the largest signed 64-bit integer and the second is too large for a signed
  // 32-bit one, so clamping has to come before any narrowing.
  const auto hello = helloWith(R"("pixelsWide":9223372036854775807,
      "panel":{"pixelsWide":4000000000,"pixelsHigh":2,"scale":1})");
  EXPECT_EQ(hello->pixelsWide, kMaxSidePixels);
  EXPECT_EQ(hello->facts().pixelsWide, kMaxSidePixels);
}

TEST(PanelAnnouncement, SendsItsPointsOnlyAsAPair) {
  PanelAnnouncement panel{.pixelsWide = 2048, .pixelsHigh = 1536, .scale = 2, .pointsWide = 1024};
  // With pointsHigh still zero, neither point side is sent, as half a pair would make the panel
  // invalid in a hello. The description prints the values as they are.
  EXPECT_EQ(PanelInfo::decode(panel.json()), (PanelInfo{2048, 1536, 2, {}, {}}));
  EXPECT_EQ(panel.description(), "2048x1536 @2.0 points 1024x0");
  panel.pointsHigh = 768;
  EXPECT_EQ(PanelInfo::decode(panel.json()), (PanelInfo{2048, 1536, 2, 1024, 768}));
}

// The object is the first level and each bracket adds one, so a depth of 3 gives {"a":[[]]}. The
// depth must be at least 1, or the count wraps to a huge length.
std::string nested(int depth) {
  return R"({"a":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

TEST(Json, OnlyShallowValidObjectsParse) {
  using namespace std::string_literals;
  EXPECT_TRUE(parseJsonObject(asBytes(nested(kMaxJsonDepth))));
  // Brackets inside a string don't count as nesting, and the escaped quote doesn't end that
  // string.
  EXPECT_TRUE(parseJsonObject(asBytes(R"({"a":"\")" + std::string(100, '[') + R"("})")));
  // The text with half a million levels has to be refused without recursing through it, which
  // could exhaust the stack. The s suffix keeps the zero byte in "{}\0x"; as a C string it would
  // end after "{}" and be valid.
  for (const std::string& text : {nested(kMaxJsonDepth + 1), nested(500'000), ""s, "[1]"s, "{"s,
                                  "{}\0x"s, R"({"a":1e999})"s, "{\"a\":\"\xff\"}"s}) {
    EXPECT_FALSE(parseJsonObject(asBytes(text))) << text.substr(0, 20);
  }
}

TEST(Json, InvalidTextIsRepairedWhenWritten) {
  // The stray byte becomes the replacement character, where the library's default is to throw
  // while writing.
  EXPECT_EQ(serializeJson({{"name", "a\xff"}}), "{\"name\":\"a\uFFFD\"}");
}

TEST(FrameReader, GivesTheSamePayloadsHoweverTheStreamIsCut) {
  const std::vector<std::string> payloads{"one", "", std::string(300, 'x')};
  Bytes stream;
  for (const auto& payload : payloads) append(stream, frame(asBytes(payload)));
  // The header is the payload's length in four big-endian bytes, not counting the header itself.
  EXPECT_THAT(toBytes(ByteView(stream).first(5)), testing::ElementsAre(0, 0, 0, 3, 'o'));

  // Steps of 1 split every header, and 1000 exceeds the 315 bytes of the stream, so one append
  // delivers all three frames. The empty payload must still come out as a payload and not end the
  // inner loop.
  for (const std::size_t step : {1, 5, 1000}) {
    FrameReader reader(300);
    std::vector<std::string> read;
    for (std::size_t at = 0; at < stream.size(); at += step) {
      reader.append(ByteView(stream).subspan(at, std::min(step, stream.size() - at)));
      while (const auto payload = reader.next()) read.emplace_back(asText(*payload));
    }
    EXPECT_EQ(read, payloads);
  }
}

TEST(FrameReader, RefusesALongFrameByItsHeaderAlone) {
  FrameReader reader(300);
  // The header says 1 * 256 + 45 = 301, one more than the limit, while a payload of exactly 300
  // passes above.
  reader.append(Bytes{0, 0, 1, 45});
  EXPECT_THROW(reader.next(), FrameTooLong);
}

}  // namespace

}  // namespace tessary
