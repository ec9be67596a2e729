#pragma once

#include <string>

#include "platform/Bytes.h"
#include "platform/Clock.h"

/// Turns the newest part of a log into one diagnostics text. Times are in the local zone.
namespace tessary::LogSnapshot {

inline constexpr std::int64_t maxBytes = 262'144;

struct Context {
  std::string appVersion;
  std::string appBuild;
  std::string model;
  std::string systemVersion;
  std::string deviceName;

  bool operator==(const Context&) const = default;
};

std::string compose(const Context& context, WallTime generatedAt, ByteView log,
                    std::int64_t limit = maxBytes);
std::string header(const Context& context, WallTime generatedAt);
/// The newest whole lines within `limit` bytes.
ByteView tail(ByteView log, std::int64_t limit = maxBytes);
std::string fileName(std::string_view deviceName, WallTime date);

}  // namespace tessary::LogSnapshot
