#pragma once

#include <filesystem>

#include "platform/LoginItem.h"

namespace tessary {

/// The login item as an XDG autostart entry.
class AutostartEntry final : public LoginItem {
 public:
  AutostartEntry(const std::filesystem::path& configHome, std::filesystem::path program);

  bool isEnabled() const override;
  void setEnabled(bool enabled) override;

 private:
  std::filesystem::path file_;
  std::filesystem::path program_;
};

}  // namespace tessary
