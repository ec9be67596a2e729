/*
 * Splits one UDP socket among its remote peers. The reactor calls receive() when datagrams have
 * come; each goes into the queue of its sender's flow, and accept() hands a flow out once, as a
 * FlowChannel. Reads take from that queue, while writes go straight out through the shared socket.
 * One mutex guards the socket, the flows and the waiting jobs.
 */
#include "linux/net/DatagramAcceptor.h"

#include <list>

#include "linux/net/SocketOptions.h"

namespace tessary {

namespace {

constexpr std::size_t kMaxFlows = 32;
constexpr std::size_t kMaxUnreadDatagrams = 256;
constexpr std::size_t kMaxUnreadBytes = 256 * 1024;
// The 16-bit length in a UDP header stops at 65,535, so the buffer holds such a datagram whole.
constexpr std::size_t kMaxDatagramBytes = 64 * 1024;
/// A flood must not keep the reactor from other sockets.
constexpr int kMaxDatagramsPerTurn = 64;

struct Flow {
  // Never changes once the flow is made, so the acceptor may read it without the lock.
  SocketAddress peer;
  std::deque<Bytes> unread;
  std::size_t unreadBytes = 0;
  Job onReadable;
  bool isAccepted = false;
  bool hasEnded = false;
};

bool isSame(const SocketAddress& one, const SocketAddress& other) {
  // The scope counts too: one link-local address on two interfaces means two peers.
  return one.port() == other.port() && one.scope() == other.scope() &&
         std::ranges::equal(one.ip(), other.ip());
}

}  // namespace

/// What the acceptor, its flows and the reactor share. Any thread.
class DatagramAcceptor::Exchange : public std::enable_shared_from_this<Exchange> {
 public:
  using FlowPtr = std::shared_ptr<Flow>;

  Exchange(ReactorPtr reactor, FileDescriptor socket)
      : reactor_(std::move(reactor)), socket_(std::in_place, reactor_, std::move(socket)) {}

  void receive() {
    const std::scoped_lock lock(mutex_);
    if (!socket_) return;
    for (int turn = 0; turn < kMaxDatagramsPerTurn && receiveOne(); ++turn) {
    }
    // Asks anew after each turn, also for what the turn left in the socket. The weak pointer keeps
    // a job that waits in the reactor from prolonging the exchange's life.
    socket_->when(Readiness::readable, [weak = weak_from_this()] {
      if (const auto self = weak.lock()) self->receive();
    });
  }

  void close() {
    const std::scoped_lock lock(mutex_);
    socket_.reset();
    while (!flows_.empty()) endIdlestFlow();
  }

  // Of the flows not yet handed out, gives the one that has been silent longest.
  FlowPtr accept() {
    const std::scoped_lock lock(mutex_);
    const auto flow = std::ranges::find(flows_, false, &Flow::isAccepted);
    if (flow == flows_.end()) return nullptr;
    (*flow)->isAccepted = true;
    return *flow;
  }

  void whenFlowArrives(Job job) {
    const std::scoped_lock lock(mutex_);
    onArrival_ = std::move(job);
    // A flow may have come between an accept() that found none and this call. Without the check,
    // its job would wait for yet another peer.
    if (!std::ranges::all_of(flows_, &Flow::isAccepted)) wake(onArrival_);
  }

  // Gives at most one datagram, and what does not fit is dropped: of 1,200 bytes read into a
  // buffer of 1,000, the last 200 are lost, yet all 1,200 leave the unread count.
  Progress read(Flow& flow, std::span<std::uint8_t> buffer) {
    const std::scoped_lock lock(mutex_);
    if (flow.hasEnded) return {.error = make_error_code(std::errc::connection_aborted)};
    if (flow.unread.empty()) return {.blockedUntil = Readiness::readable};
    const std::size_t count = std::min(flow.unread.front().size(), buffer.size());
    std::copy_n(flow.unread.front().begin(), count, buffer.begin());
    flow.unreadBytes -= flow.unread.front().size();
    flow.unread.pop_front();
    return {.bytes = count};
  }

  Progress write(const Flow& flow, ByteView bytes) {
    const std::scoped_lock lock(mutex_);
    // Must come before the socket is used: close() removes the socket and ends all listed flows
    // under one lock, so a flow that has not ended still has it.
    if (flow.hasEnded) return {.error = make_error_code(std::errc::connection_aborted)};
    const auto sent = sendto(socket_->descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL,
                             flow.peer.get(), flow.peer.length());
    // With the shared buffer full, the datagram is lost like any other.
    if (sent < 0 && errno != EAGAIN) return {.error = lastSystemError()};
    return {.bytes = bytes.size()};
  }

  void whenReadable(Flow& flow, Job job) {
    const std::scoped_lock lock(mutex_);
    flow.onReadable = std::move(job);
    if (flow.hasEnded || !flow.unread.empty()) wake(flow.onReadable);
  }

  // A later datagram from the same peer starts a new flow, which has to be accepted again. A flow
  // that has already ended is no longer listed, and nothing happens.
  void forget(const FlowPtr& flow) {
    const std::scoped_lock lock(mutex_);
    flows_.remove(flow);
  }

 private:
  bool receiveOne() {
    sockaddr_storage storage{};
    auto* peer = reinterpret_cast<sockaddr*>(&storage);
    socklen_t length = sizeof storage;
    const ssize_t size =
        recvfrom(socket_->descriptor(), buffer_.data(), buffer_.size(), 0, peer, &length);
    // An empty datagram is skipped but does not end the turn; an error, such as having nothing to
    // read, does.
    if (size > 0) deliver(flowOf({peer, length}), ByteView(buffer_).first(size));
    return size >= 0;
  }

  Flow& flowOf(const SocketAddress& peer) {
    const auto known =
        std::ranges::find_if(flows_, [&](const FlowPtr& flow) { return isSame(flow->peer, peer); });
    if (known != flows_.end()) {
      // Moves the list node without copying it, so the front stays the idlest flow and the back is
      // the one to return in both cases.
      flows_.splice(flows_.end(), flows_, known);
    } else {
      // A 33rd peer pushes out the flow that has been silent longest, accepted or not.
      if (flows_.size() == kMaxFlows) endIdlestFlow();
      flows_.push_back(std::make_shared<Flow>(peer));
      wake(onArrival_);
    }
    return *flows_.back();
  }

  void deliver(Flow& flow, ByteView datagram) {
    // The bytes are checked before the datagram is added, so the last one may go past the limit:
    // with 262,143 bytes unread, one of 1,200 is still taken.
    if (flow.unread.size() == kMaxUnreadDatagrams || flow.unreadBytes >= kMaxUnreadBytes) return;
    flow.unread.push_back(toBytes(datagram));
    flow.unreadBytes += datagram.size();
    wake(flow.onReadable);
  }

  // Needs the lock and at least one flow. The waiting reader is woken so that its next read
  // reports the abort. The list's pointer may be the last one to the flow, so it goes last.
  void endIdlestFlow() {
    Flow& flow = *flows_.front();
    flow.hasEnded = true;
    flow.unread.clear();
    wake(flow.onReadable);
    flows_.pop_front();
  }

  // Posts the job rather than running it, because the caller holds the mutex and the job may well
  // call back into the exchange. Taking it out makes it run once.
  void wake(Job& waiter) {
    if (waiter) reactor_->post(std::exchange(waiter, {}));
  }

  const ReactorPtr reactor_;
  std::mutex mutex_;
  std::optional<Socket> socket_;
  Bytes buffer_ = Bytes(kMaxDatagramBytes);
  /// The one that was heard from last is last.
  std::list<FlowPtr> flows_;
  Job onArrival_;
};

// Shares ownership of the exchange, so it can outlive the acceptor; its reads and writes then fail
// with connection_aborted.
class DatagramAcceptor::FlowChannel final : public Channel {
 public:
  FlowChannel(std::shared_ptr<Exchange> exchange, std::shared_ptr<Flow> flow)
      : exchange_(std::move(exchange)), flow_(std::move(flow)) {}
  ~FlowChannel() override { exchange_->forget(flow_); }

  Progress read(std::span<std::uint8_t> buffer) override { return exchange_->read(*flow_, buffer); }
  Progress write(ByteView bytes) override { return exchange_->write(*flow_, bytes); }
  // Writes never report that they are blocked, so the only thing to wait for is a datagram.
  void when(Readiness, Job job) override { exchange_->whenReadable(*flow_, std::move(job)); }

 private:
  std::shared_ptr<Exchange> exchange_;
  std::shared_ptr<Flow> flow_;
};

DatagramAcceptor::DatagramAcceptor(ReactorPtr reactor, const SocketAddress& address,
                                   const NetworkParameters& parameters) {
  FileDescriptor socket = openSocket(address, parameters);
  if (bind(socket.get(), address.get(), address.length()) != 0) {
    throw std::system_error(lastSystemError());
  }
  // Asked of the socket, since port 0 lets the system choose one.
  address_ = SocketAddress::localOf(socket.get());
  exchange_ = std::make_shared<Exchange>(std::move(reactor), std::move(socket));
  // Not done in the constructor of Exchange, where weak_from_this() would still be empty.
  exchange_->receive();
}

DatagramAcceptor::~DatagramAcceptor() { exchange_->close(); }

std::optional<LinuxConnection::Accepted> DatagramAcceptor::accept() {
  const auto flow = exchange_->accept();
  if (!flow) return std::nullopt;
  return {{std::make_unique<FlowChannel>(exchange_, flow),
           Interfaces::current().path(address_, flow->peer)}};
}

void DatagramAcceptor::whenReady(Job job) { exchange_->whenFlowArrives(std::move(job)); }

}  // namespace tessary
