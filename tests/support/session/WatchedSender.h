#pragma once

#include "sender/MacSender.h"
#include "support/Schedulers.h"

namespace tessary {

/// A started sender, and everything that it has told its owner.
struct WatchedSender {
  WatchedSender(TestScheduler& scheduler, const SenderServices& services, SenderOptions options);

  std::vector<std::string> statuses;
  /// "disconnected", "sleeping", "closed", "stoppedByUser" or "identity 1", in order.
  std::vector<std::string> events;
  bool isDirect = false;
  std::int64_t framesSent = 0;
  std::shared_ptr<std::atomic<int>> previewWidth = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<std::atomic<int>> previews = std::make_shared<std::atomic<int>>(0);

  MacSender sender;
  std::optional<Running<void>> start;

  std::string status() const { return statuses.empty() ? "" : statuses.back(); }
  /// The description of what start() threw.
  std::string failure() const;
};

}  // namespace tessary
