/*
 * Names connection states by their position in the enum.
 */
#include "platform/Connection.h"

#include <array>

namespace tessary {

std::string_view toString(Connection::State state) {
  // Must keep the order of Connection::State.
  constexpr std::array kNames{"setup", "preparing", "waiting", "ready", "failed", "cancelled"};
  return kNames.at(static_cast<std::size_t>(state));
}

}  // namespace tessary
