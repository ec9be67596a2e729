/*
 * Keeps one waiting picture under a mutex; only a post() that finds the slot empty schedules a
 * delivery, so each delivery finds a picture.
 */
#include "device/core/PictureMailbox.h"

namespace tessary {

void PictureMailbox::post(TimedPicture picture) {
  const std::scoped_lock lock(mutex_);
  if (!std::exchange(newest_, std::move(picture))) scope_.post([this] { deliver(); });
}

void PictureMailbox::deliver() {
  std::unique_lock lock(mutex_);
  const TimedPicture picture = *std::exchange(newest_, std::nullopt);
  lock.unlock();
  if (onPicture) onPicture(picture);
}

}  // namespace tessary
