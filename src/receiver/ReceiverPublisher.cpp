/*
 * Turns each change to the receiver's state into a function and posts it through the scope, so
 * that callers on the receiver's queue never touch the state themselves.
 */
#include "receiver/ReceiverPublisher.h"

#include "base/log/Log.h"

namespace tessary {

void ReceiverPublisher::setStatus(std::string status) const {
  Log::info("status: {}", status);
  set(&ReceiverState::status, std::move(status));
}

void ReceiverPublisher::setConnected(bool connected) const {
  set(&ReceiverState::connected, connected);
  // The version belonged to the peer that has gone, so the next one starts from the assumption
  // again.
  if (!connected) set(&ReceiverState::macProtocolVersion, WireProtocol::assumedWhenAbsent);
  setStatus(connected ? "Connected" : "Ready to connect");
}

void ReceiverPublisher::moveCursor(CursorState cursor) const {
  change([cursor](ReceiverState& state) {
    // Stored before the callback, so a handler that reads the state finds the new cursor.
    state.cursorState = cursor;
    if (state.onCursor) state.onCursor(cursor);
  });
}

void ReceiverPublisher::setCursorSprite(CursorSprite sprite) const {
  change([sprite = std::move(sprite)](ReceiverState& state) mutable {
    state.cursorSprite = std::move(sprite);
    if (state.onCursorImage) state.onCursorImage(*state.cursorSprite);
  });
}

void ReceiverPublisher::resetCursor() const {
  // `onCursorImage` is not called for the removal; the owner learns of it through `onCursor`, with
  // a hidden cursor at the centre.
  change([](ReceiverState& state) { state.cursorSprite.reset(); });
  moveCursor({});
}

void ReceiverPublisher::requestPowerAction(PowerAction action) const {
  change([action](ReceiverState& state) {
    if (state.onPowerAction) state.onPowerAction(action);
  });
}

void ReceiverPublisher::change(std::function<void(ReceiverState&)> edit) const {
  scope_.post([&state = state_, edit = std::move(edit)] { edit(state); });
}

}  // namespace tessary
