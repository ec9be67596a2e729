#pragma once

#include <optional>
#include <variant>

#include "base/wire/PowerAction.h"
#include "base/wire/WireProtocol.h"
#include "platform/Geometry.h"
#include "platform/PixelBuffer.h"
#include "platform/Published.h"
#include "receiver/stats/PerfStats.h"

namespace tessary {

/// The receiving application is too old for the sender.
struct UpdateReceiver {
  std::string message;
  std::string storeURL;

  bool operator==(const UpdateReceiver&) const = default;
};

/// The sender is too old for the receiving application.
struct UpdateMac {
  std::string message;

  bool operator==(const UpdateMac&) const = default;
};

using PeerUpdateSignal = std::variant<UpdateReceiver, UpdateMac>;

/// The cursor's hot spot, in fractions of the picture.
struct CursorState {
  double x = 0.5;
  double y = 0.5;
  bool visible = false;

  bool operator==(const CursorState&) const = default;
};

struct CursorSprite {
  Image image;
  /// The hot spot, in fractions of the image.
  Point anchor;
  /// In fractions of the picture.
  Size normSize;
};

/// What the owner of a StreamReceiver sees of it. Main thread.
struct ReceiverState {
  Published<std::string> status{"Starting…"};
  Published<std::int64_t> fps;
  Published<bool> connected;
  Published<Size> videoSize;
  Published<PerfStats> perf;
  Published<std::optional<PeerUpdateSignal>> peerSignal;
  Published<std::int64_t> macProtocolVersion{WireProtocol::assumedWhenAbsent};
  CursorState cursorState;
  std::optional<CursorSprite> cursorSprite;

  std::function<void(PowerAction)> onPowerAction;
  std::function<void(CursorState)> onCursor;
  std::function<void(const CursorSprite&)> onCursorImage;

  bool macSupportsPencilWire() const {
    return macProtocolVersion.get() >= WireProtocol::pencilWireVersion;
  }
};

}  // namespace tessary
