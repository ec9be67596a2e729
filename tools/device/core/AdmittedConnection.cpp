/*
 * Reports the state that the inner connection has already reached and rewrites an outgoing hello,
 * while other messages pass unchanged.
 */
#include "device/core/AdmittedConnection.h"

#include "base/wire/Framing.h"
#include "base/wire/Json.h"

namespace tessary {

void AdmittedConnection::setStateHandler(StateHandler handler) {
  *onState_ = handler;
  inner_->setStateHandler(std::move(handler));
}

void AdmittedConnection::start(QueuePtr queue) {
  // The inner connection is already running, so its state is reported by hand. The captured
  // pointers keep both alive if this object goes first.
  queue->post([inner = inner_, onState = onState_] {
    if (const StateHandler handler = *onState) handler(inner->state(), {});
  });
}

void AdmittedConnection::send(Bytes bytes, SendHandler handler) {
  // The receiver sends each message whole.
  const auto message = admission_.amendHello
                           ? parseJsonObject(ByteView(bytes).subspan(kFrameHeaderBytes))
                           : std::nullopt;
  if (message && jsonString(*message, "type") == "hello") {
    bytes.clear();
    // One hello may become several messages, each with its own frame.
    for (const Json& amended : admission_.amendHello(*message)) {
      append(bytes, frameJson(amended));
    }
  }
  inner_->send(std::move(bytes), std::move(handler));
}

}  // namespace tessary
