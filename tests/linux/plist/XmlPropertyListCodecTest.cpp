/*
 * Checks the XML property list codec by a round trip and with foreign, deeply nested, cut and
 * damaged input.
 */
#include <gtest/gtest.h>

#include "linux/plist/XmlPropertyListCodec.h"

namespace tessary {
namespace {

using Dictionary = PropertyList::Dictionary;

const XmlPropertyListCodec codec;
// The sample holds what is easily lost: characters that need escaping, text beyond ASCII, an empty
// string, a negative number, nesting, and an integer too large for 32 bits.
const Dictionary kSample{{"text", {"<Ann’s & Bo’s>"}},
                         {"empty", {""}},
                         {"negative", {-1}},
                         {"list", {PropertyList::Array{{true}, {Dictionary{{"n", {1LL << 40}}}}}}}};

std::string repeated(std::string_view text, int times) {
  std::string all;
  while (times-- > 0) all += text;
  return all;
}

TEST(XmlPropertyList, ReadsBackWhatItWritesAndSkipsTypesThatNothingUses) {
  EXPECT_EQ(codec.decode(codec.encode(kSample)), kSample);
  // A <real> does not fail the document; its key stays, with an empty value.
  EXPECT_EQ(codec.decode(asBytes("<plist><dict><key>a</key><real>1.5</real></dict></plist>")),
            (Dictionary{{"a", {}}}));
}

TEST(XmlPropertyList, RefusesWhatIsNoDictionaryOrIsNestedWithoutEnd) {
  const std::string head = "<plist><dict><key>a</key>";
  // The deep cases would exhaust the stack of an unlimited recursive reader. In the last one each
  // comment hides a "</array>", so counting tags in the text would find them balanced while the
  // real depth grows to 40'000.
  for (const std::string& xml : {
           std::string(),
           std::string("bplist00"),
           std::string("<plist><string>a</string></plist>"),
           head + repeated("<array>", 60'000) + repeated("</array>", 60'000) + "</dict></plist>",
           head + repeated("<array><!--</array>-->", 40'000),
       }) {
    EXPECT_FALSE(codec.decode(asBytes(xml))) << xml.substr(0, 60);
  }
}

TEST(XmlPropertyList, SurvivesEveryTruncationAndDamagedByte) {
  const Bytes whole = codec.encode(kSample);
  // Any cut before the root's closing tag must be refused. Later cuts are not tested, as the
  // dictionary is complete by then.
  const std::size_t endOfRoot = asText(whole).rfind("</dict>");
  for (std::size_t index = 0; index < endOfRoot; ++index) {
    EXPECT_FALSE(codec.decode(ByteView(whole).first(index))) << index;
    for (const char damage : {'\0', '<', '/', '&'}) {
      Bytes damaged = whole;
      damaged[index] = damage;
      // The result is ignored, since a changed byte can still leave valid XML. The decoder only
      // has to return.
      codec.decode(damaged);
    }
  }
}

}  // namespace
}  // namespace tessary
