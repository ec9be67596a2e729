#pragma once

#include <mutex>

#include "platform/Displays.h"
#include "platform/Task.h"

namespace tessary {

/// A session's virtual display as other sessions see it. Any thread.
class RenumberableDisplay : public Interface {
 public:
  /// None while the session has no display, and once it has stopped.
  virtual std::optional<DisplayId> displayID() const = 0;
  /// Gives the display up for a while, and answers with its id if it had one.
  virtual Task<std::optional<DisplayId>> releaseDisplayForRenumbering() = 0;
  virtual Task<> rebuildAfterRenumbering() = 0;
};

/// Every session that makes virtual displays, so that a new display never has to share its unit
/// number with one of theirs. All sessions share one. Any thread.
class LiveDisplays {
 public:
  using Member = std::shared_ptr<RenumberableDisplay>;

  /// Holds `member` weakly.
  void add(const Member& member);
  /// The members whose displays have this unit number or a higher one, in ascending order.
  std::vector<Member> fromUnit(std::uint32_t unit, Displays& displays);

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<RenumberableDisplay>> live_;
};

}  // namespace tessary
