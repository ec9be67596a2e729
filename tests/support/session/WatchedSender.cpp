/*
 * Hooks recorders onto a sender's callbacks and then starts it, so that a test reads plain members
 * afterwards. The callbacks are set before start(), so what the start itself reports is recorded
 * too.
 */
#include "support/session/WatchedSender.h"

namespace tessary {

WatchedSender::WatchedSender(TestScheduler& scheduler, const SenderServices& services,
                             SenderOptions options)
    : sender(services, std::move(options)) {
  const auto note = [this](const char* event) { return [=, this] { events.push_back(event); }; };
  // A preview may still be on its way on the session queue when this object goes.
  sender.callbacks() = {
      .onPreview =
          [width = previewWidth, count = previews](const Image& image) {
            *width = image.width;
            // Counted after the width is stored, so whoever sees the count rise finds the width of
            // that image or a later one.
            ++*count;
          },
      .onStatus = [this](std::string text) { statuses.push_back(std::move(text)); },
      .onStats = [this](std::int64_t frames, double) { framesSent = frames; },
      .onDisconnected = note("disconnected"),
      .onPeerSleeping = note("sleeping"),
      .onPeerClosed = note("closed"),
      .onTransportPath = [this](bool direct) { isDirect = direct; },
      .onCaptureStoppedByUser = note("stoppedByUser"),
      .onDisplayIdentityBumped =
          [this](std::uint32_t offset) { events.push_back("identity " + std::to_string(offset)); }};
  start = scheduler.start(sender.start());
}

std::string WatchedSender::failure() const {
  try {
    // Asks for the result only once it is there, so a start that is still running gives the same
    // empty text as one that succeeded.
    if (start->isDone()) start->get();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

}  // namespace tessary
