#pragma once

#include <QCoreApplication>

#include "support/Wait.h"

namespace tessary {

/// waitUntil(), with Qt's events delivered meanwhile.
[[nodiscard]] inline bool eventually(const std::function<bool()>& condition) {
  return waitUntil([&] {
    QCoreApplication::processEvents();
    return condition();
  });
}

}  // namespace tessary
