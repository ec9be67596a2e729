#pragma once

#include <optional>

/// What logind knows of the user's session; none where it cannot be asked. Any thread.
namespace tessary::LoginSession {

/// Whether the session has the seat, rather than another user or a text console.
std::optional<bool> isActive();
std::optional<bool> isLocked();

}  // namespace tessary::LoginSession
