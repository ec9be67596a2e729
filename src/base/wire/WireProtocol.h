#pragma once

#include <cstdint>
#include <string_view>

namespace tessary::WireProtocol {

inline constexpr std::int64_t version = 3;
/// The sender's version from which a receiver sends pencil messages.
inline constexpr std::int64_t pencilWireVersion = 3;
inline constexpr std::int64_t minSupportedPeer = 1;
inline constexpr std::int64_t assumedWhenAbsent = 1;

}  // namespace tessary::WireProtocol

/// The "type" of the control messages that both ends name.
namespace tessary::WireMessage {

inline constexpr std::string_view welcome = "welcome";
inline constexpr std::string_view updateRequired = "updateRequired";
inline constexpr std::string_view sleeping = "sleeping";
inline constexpr std::string_view closing = "closing";
inline constexpr std::string_view streamConfig = "streamConfig";
inline constexpr std::string_view power = "power";

}  // namespace tessary::WireMessage
