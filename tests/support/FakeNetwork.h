#pragma once

#include <deque>

#include "platform/Network.h"

namespace tessary {

/// A connection whose peer and path the test plays. For a ManualScheduler's single thread.
class FakeConnection final : public Connection,
                             public std::enable_shared_from_this<FakeConnection> {
 public:
  explicit FakeConnection(Endpoint endpoint = {}, NetworkParameters madeWith = {});

  const NetworkParameters parameters;
  std::optional<NetworkPath> path;
  std::optional<std::uint16_t> cipherSuite;
  /// Every send so far, one entry each.
  std::vector<Bytes> sent;

  void setState(State state, std::error_code error = {});
  void setViable(bool viable);
  /// Bytes, or one datagram, from the peer.
  void deliver(ByteView bytes);
  /// The peer closes its side, or reading fails.
  void endStream(std::error_code error = {});
  /// While stalled, sends do not complete.
  void setStalled(bool stalled);

  void setStateHandler(StateHandler handler) override { onState_ = std::move(handler); }
  void setViabilityHandler(ViabilityHandler handler) override { onViability_ = std::move(handler); }
  /// An accepted connection becomes ready by itself; a dialled one waits for setState().
  void start(QueuePtr queue) override;
  void cancel() override;
  void send(Bytes bytes, SendHandler handler) override;
  void receive(std::size_t minimum, std::size_t maximum, ReceiveHandler handler) override;
  State state() const override { return state_; }
  Endpoint endpoint() const override { return endpoint_; }
  std::optional<NetworkPath> currentPath() const override { return path; }
  std::optional<std::uint16_t> negotiatedCipherSuite() const override { return cipherSuite; }

  bool accepted = false;

 private:
  struct Read {
    std::size_t minimum;
    std::size_t maximum;
    ReceiveHandler handler;
  };

  void completeRead();
  void completeSends(std::error_code error);

  Endpoint endpoint_;
  QueuePtr queue_;
  State state_ = State::setup;
  StateHandler onState_;
  ViabilityHandler onViability_;
  std::deque<Bytes> incoming_;
  std::optional<std::error_code> end_;
  std::optional<Read> read_;
  bool stalled_ = false;
  std::vector<SendHandler> unfinishedSends_;
};

class FakeListener final : public Listener {
 public:
  FakeListener(Endpoint boundTo, NetworkParameters madeWith)
      : local(std::move(boundTo)), parameters(std::move(madeWith)) {}

  const Endpoint local;
  const NetworkParameters parameters;
  std::optional<AdvertisedService> service;
  bool cancelled = false;

  void setState(State state, std::error_code error = {});
  std::shared_ptr<FakeConnection> accept(HostPort peer, InterfaceType over = InterfaceType::wifi);

  void setService(AdvertisedService advertised) override { service = std::move(advertised); }
  /// Becomes ready by itself.
  void start(QueuePtr queue, StateHandler onState, ConnectionHandler onConnection) override;
  void cancel() override;
  std::optional<std::uint16_t> port() const override;

 private:
  QueuePtr queue_;
  StateHandler onState_;
  ConnectionHandler onConnection_;
};

class FakeNetwork final : public Network {
 public:
  /// Everything made so far, oldest first.
  std::vector<std::shared_ptr<FakeConnection>> connections;
  std::vector<std::shared_ptr<FakeListener>> listeners;
  std::vector<InterfaceAddress> addresses;
  /// While set, makeListener throws it.
  std::error_code listenError;

  void reportWiredPath(bool satisfied);
  void reportServices(const std::vector<BrowseResult>& results);

  ConnectionPtr makeConnection(Endpoint endpoint, NetworkParameters parameters) override;
  ListenerPtr makeListener(Endpoint local, NetworkParameters parameters) override;
  std::vector<InterfaceAddress> interfaceAddresses() override { return addresses; }
  std::unique_ptr<Activity> watchWiredPath(QueuePtr queue,
                                           std::function<void(bool)> onUpdate) override;
  std::unique_ptr<Activity> browse(
      std::string serviceType, QueuePtr queue,
      std::function<void(std::vector<BrowseResult>)> onResults) override;

 private:
  std::function<void(bool)> onWiredPath_;
  std::function<void(std::vector<BrowseResult>)> onResults_;
};

/// A path to `remote` over one interface named "en0".
NetworkPath pathOver(InterfaceType type, HostPort remote);

}  // namespace tessary
