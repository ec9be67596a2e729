#include "linux/plist/XmlPropertyListCodec.h"

#include <plist/plist.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/Owned.h"

namespace tessary {

namespace {

using Array = PropertyList::Array;
using Dictionary = PropertyList::Dictionary;
using Node = Owned<void, plist_free>;

/// libplist frees nested containers recursively. Counting the containers bounds their nesting in
/// a way that end tags hidden in comments cannot fool; a list of 127 devices needs 256.
constexpr std::size_t kMaxContainers = 1024;
/// What is nested deeper than this is read as having no content.
constexpr int kMaxDepth = 32;

std::size_t occurrences(std::string_view text, std::string_view word) {
  std::size_t count = 0;
  for (auto at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    ++count;
  }
  return count;
}

struct ToNode {
  plist_t operator()(std::monostate) const { return plist_new_data("", 0); }
  plist_t operator()(bool flag) const { return plist_new_bool(flag); }
  plist_t operator()(std::int64_t number) const { return plist_new_uint(number); }
  plist_t operator()(const std::string& text) const { return plist_new_string(text.c_str()); }
  plist_t operator()(const Array& items) const {
    plist_t node = plist_new_array();
    for (const auto& item : items) plist_array_append_item(node, std::visit(*this, item.value));
    return node;
  }
  plist_t operator()(const Dictionary& entries) const {
    plist_t node = plist_new_dict();
    for (const auto& [key, item] : entries) {
      plist_dict_set_item(node, key.c_str(), std::visit(*this, item.value));
    }
    return node;
  }
};

PropertyList toValue(plist_t node, int depth);

Array toArray(plist_t node, int depth) {
  plist_array_iter position = nullptr;
  plist_array_new_iter(node, &position);
  const Owned<void, std::free> ownedPosition(position);
  Array items;
  for (;;) {
    plist_t item = nullptr;
    plist_array_next_item(node, position, &item);
    if (!item) return items;
    items.push_back(toValue(item, depth + 1));
  }
}

Dictionary toDictionary(plist_t node, int depth) {
  plist_dict_iter position = nullptr;
  plist_dict_new_iter(node, &position);
  const Owned<void, std::free> ownedPosition(position);
  Dictionary entries;
  for (;;) {
    char* key = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, position, &key, &item);
    const Owned<char, std::free> ownedKey(key);
    if (!key || !item) return entries;
    entries[key] = toValue(item, depth + 1);
  }
}

PropertyList toValue(plist_t node, int depth) {
  if (depth > kMaxDepth) return {};
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN:
      return {plist_bool_val_is_true(node) != 0};
    case PLIST_UINT: {
      std::uint64_t number = 0;
      plist_get_uint_val(node, &number);
      return {static_cast<std::int64_t>(number)};
    }
    case PLIST_STRING: {
      const char* text = plist_get_string_ptr(node, nullptr);
      return {std::string(text ? text : "")};
    }
    case PLIST_ARRAY:
      return {toArray(node, depth)};
    case PLIST_DICT:
      return {toDictionary(node, depth)};
    default:
      return {};
  }
}

}  // namespace

Bytes XmlPropertyListCodec::encode(const Dictionary& root) const {
  const Node node(ToNode()(root));
  char* xml = nullptr;
  std::uint32_t length = 0;
  plist_to_xml(node.get(), &xml, &length);
  const Owned<char, std::free> ownedXml(xml);
  if (!xml) throw std::runtime_error("the property list cannot be encoded");
  return toBytes(std::string_view(xml, length));
}

std::optional<Dictionary> XmlPropertyListCodec::decode(ByteView xml) const {
  // A terminated copy: the parser reads with functions for C strings.
  const std::string text(asText(xml));
  if (occurrences(text, "<dict") + occurrences(text, "<array") > kMaxContainers) return {};
  plist_t parsed = nullptr;
  plist_from_xml(text.c_str(), static_cast<std::uint32_t>(text.size()), &parsed);
  const Node root(parsed);
  if (plist_get_node_type(parsed) != PLIST_DICT) return {};
  return toDictionary(parsed, 0);
}

}  // namespace tessary
