/*
 * Starts Qt from a made-up command line that selects its offscreen platform.
 */
#pragma once

#include <QApplication>

namespace tessary {

/// Qt without a display.
class OffscreenApplication {
 private:
  char program_[5] = "test";
  char option_[10] = "-platform";
  char platform_[10] = "offscreen";
  char* arguments_[4] = {program_, option_, platform_, nullptr};
  int count_ = 3;
  // Declared last, because Qt keeps using the count and arguments while it lives.
  QApplication application_{count_, arguments_};
};

}  // namespace tessary
