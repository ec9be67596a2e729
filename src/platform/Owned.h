#pragma once

#include <memory>

namespace tessary {

template <auto release>
struct ReleaseWith {
  void operator()(auto* handle) const { release(handle); }
};

/// Owns a C library's handle: `Owned<SSL, SSL_free>`.
template <class T, auto release>
using Owned = std::unique_ptr<T, ReleaseWith<release>>;

}  // namespace tessary
