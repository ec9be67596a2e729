#pragma once

#include <array>
#include <deque>
#include <mutex>

#include "linux/net/Dial.h"
#include "linux/net/Inbox.h"
#include "linux/net/InterfaceMonitor.h"

namespace tessary {

/// A dialled or accepted connection. Sends and receives do their work on the caller's thread as
/// far as the socket allows, and the reactor takes over only what has to wait.
///
/// One lock guards all of it. Handlers are never run or destroyed under that lock, since they may
/// hold the last reference to something that calls back in.
class LinuxConnection final : public Connection,
                              public std::enable_shared_from_this<LinuxConnection> {
 public:
  struct Accepted {
    std::unique_ptr<Channel> channel;
    NetworkPath path;
  };

  LinuxConnection(ReactorPtr reactor, std::shared_ptr<InterfaceMonitor> monitor,
                  std::shared_ptr<Bonjour> bonjour, Endpoint endpoint,
                  NetworkParameters parameters);
  LinuxConnection(ReactorPtr reactor, std::shared_ptr<InterfaceMonitor> monitor, Accepted accepted,
                  NetworkParameters parameters);

  void setStateHandler(StateHandler handler) override;
  void setViabilityHandler(ViabilityHandler handler) override;
  void start(QueuePtr queue) override;
  void cancel() override;
  void send(Bytes bytes, SendHandler handler) override;
  void receive(std::size_t minimum, std::size_t maximum, ReceiveHandler handler) override;
  State state() const override;
  Endpoint endpoint() const override { return endpoint_; }
  std::optional<NetworkPath> currentPath() const override;
  std::optional<std::uint16_t> negotiatedCipherSuite() const override;

 private:
  struct Send {
    Bytes bytes;
    SendHandler handler;
    std::size_t written = 0;
  };

  /// Wraps a callback of the reactor, so that it runs under the lock while the connection lasts.
  template <class Function>
  auto locked(Function function);

  // These run under the lock.
  void dial();
  void dialled(Dial::Outcome outcome);
  void interfacesChanged(const Interfaces& interfaces);
  void advance();
  void shakeHands();
  void flush();
  void writeFailed(std::error_code error);
  void fill();
  void await(Readiness readiness);
  void finishSend(std::error_code error);
  void finishReceive(std::error_code error);
  void end(State state, std::error_code error);
  void setState(State state, std::error_code error = {});
  bool hasEnded() const { return state_ == State::failed || state_ == State::cancelled; }

  void deliverState(State state, std::error_code error);
  void deliverViability(bool viable);
  void releaseHandlers();

  const ReactorPtr reactor_;
  const std::shared_ptr<InterfaceMonitor> monitor_;
  const std::shared_ptr<Bonjour> bonjour_;
  const Endpoint endpoint_;
  const NetworkParameters parameters_;

  mutable std::mutex mutex_;
  QueuePtr queue_;
  State state_ = State::setup;
  StateHandler onState_;
  ViabilityHandler onViability_;
  InterfaceMonitor::Observation observation_;
  bool viable_ = true;
  std::shared_ptr<Dial> dial_;
  bool interfacesChangedSinceDial_ = false;
  std::optional<NetworkPath> path_;
  std::unique_ptr<Channel> channel_;
  std::optional<std::uint16_t> cipherSuite_;
  /// By Readiness.
  std::array<bool, 2> awaiting_{};
  std::deque<Send> outbox_;
  Inbox inbox_;
  ReceiveHandler onReceive_;
  /// Why nothing more can be sent.
  std::error_code error_;
};

}  // namespace tessary
