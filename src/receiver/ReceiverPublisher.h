#pragma once

#include "platform/Scope.h"
#include "receiver/ReceiverState.h"

namespace tessary {

/// Carries changes to a receiver's state on the main thread, in order and for as long as that
/// state lives. Any thread.
class ReceiverPublisher {
 public:
  /// `scope` is the state's, on the main queue.
  ReceiverPublisher(Scope scope, ReceiverState& state) : scope_(std::move(scope)), state_(state) {}

  template <class T>
  void set(Published<T> ReceiverState::* property, std::type_identity_t<T> value) const {
    change([property, value = std::move(value)](ReceiverState& state) {
      (state.*property).set(value);
    });
  }

  void setStatus(std::string status) const;
  void setConnected(bool connected) const;
  void moveCursor(CursorState cursor) const;
  void setCursorSprite(CursorSprite sprite) const;
  void resetCursor() const;
  void requestPowerAction(PowerAction action) const;

 private:
  void change(std::function<void(ReceiverState&)> edit) const;

  Scope scope_;
  ReceiverState& state_;
};

}  // namespace tessary
