/*
 * Wraps a connection that is already running, so that its next owner can set handlers and start it
 * as if it were new. Calls go on to the inner connection, except that starting does not start it
 * again and that sending and the endpoint follow the admission.
 */
#pragma once

#include "device/core/Entrance.h"

namespace tessary {

/// A connection that has passed an entrance, made to look newly accepted. Receiver queue.
class AdmittedConnection final : public Connection {
 public:
  /// `ready` already runs on the receiver's queue.
  AdmittedConnection(ConnectionPtr ready, Entrance::Admission admission)
      : inner_(std::move(ready)), admission_(std::move(admission)) {}

  void setStateHandler(StateHandler handler) override;
  void start(QueuePtr queue) override;
  void send(Bytes bytes, SendHandler handler) override;
  Endpoint endpoint() const override { return admission_.peer.value_or(inner_->endpoint()); }

  void setViabilityHandler(ViabilityHandler handler) override {
    inner_->setViabilityHandler(std::move(handler));
  }
  void cancel() override { inner_->cancel(); }
  void receive(std::size_t minimum, std::size_t maximum, ReceiveHandler handler) override {
    inner_->receive(minimum, maximum, std::move(handler));
  }
  State state() const override { return inner_->state(); }
  std::optional<NetworkPath> currentPath() const override { return inner_->currentPath(); }
  std::optional<std::uint16_t> negotiatedCipherSuite() const override {
    return inner_->negotiatedCipherSuite();
  }

 private:
  ConnectionPtr inner_;
  Entrance::Admission admission_;
  // Shared with the task that start posts, which reads the handler when it runs and not when it is
  // posted.
  std::shared_ptr<StateHandler> onState_ = std::make_shared<StateHandler>();
};

}  // namespace tessary
