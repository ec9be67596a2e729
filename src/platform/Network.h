#pragma once

#include <map>

#include "platform/Connection.h"

namespace tessary {

/// TLS 1.2 with one pre-shared key, one cipher suite and no session resumption.
struct PreSharedKeyTls {
  Bytes key;
  std::string identity;
  std::uint16_t cipherSuite = 0;
};

/// TLS 1.2 or later with certificates.
struct CertificateTls {
  /// Decides on the peer's leaf certificate (DER), on any thread. The chain is not looked at.
  std::function<bool(ByteView leaf)> verifyPeer;
  /// What this side presents, both in DER; empty for a client without an identity.
  Bytes certificate;
  Bytes privateKey;
};

enum class ServiceClass { bestEffort, interactiveVideo, responsiveData };

struct NetworkParameters {
  enum class Transport { stream, datagram };

  Transport transport = Transport::stream;
  std::variant<std::monostate, PreSharedKeyTls, CertificateTls> tls;
  bool noDelay = false;
  ServiceClass serviceClass = ServiceClass::bestEffort;
  std::vector<InterfaceType> prohibitedInterfaceTypes;
};

using TxtRecord = std::map<std::string, std::string>;

struct AdvertisedService {
  std::string name;
  std::string type;
  TxtRecord txt;
};

/// One service, on however many interfaces and address families it was seen.
struct BrowseResult {
  Endpoint endpoint;
  TxtRecord txt;

  bool operator==(const BrowseResult&) const = default;
};

/// Accepts connections; for datagrams, one flow for each remote address and port. The rules of
/// Connection about threads, handlers and references hold here too.
class Listener : public Interface {
 public:
  enum class State { ready, failed, cancelled };

  using StateHandler = std::function<void(State, std::error_code)>;
  /// The connection has not been started.
  using ConnectionHandler = std::function<void(ConnectionPtr)>;

  /// Advertises the listener's port by Bonjour while it is ready. Replaces an earlier service.
  virtual void setService(AdvertisedService service) = 0;
  virtual void start(QueuePtr queue, StateHandler onState, ConnectionHandler onConnection) = 0;
  /// Frees the port before it returns. Accepted streams go on.
  virtual void cancel() = 0;
  /// Known once the listener is ready.
  virtual std::optional<std::uint16_t> port() const = 0;
};

using ListenerPtr = std::shared_ptr<Listener>;

struct InterfaceAddress {
  NetworkInterface interface;
  bool isUp = false;
  /// A numeric IPv4 or IPv6 address, without a scope.
  std::string address;
};

/// Connections, listeners, Bonjour and the machine's interfaces. Any thread.
class Network : public Interface {
 public:
  /// The connection has not been started.
  virtual ConnectionPtr makeConnection(Endpoint endpoint, NetworkParameters parameters) = 0;
  /// An empty host means every address, port 0 any port. A socket path is for its owner only.
  /// Throws std::system_error.
  virtual ListenerPtr makeListener(Endpoint local, NetworkParameters parameters) = 0;

  /// In the system's order; empty when it cannot say.
  virtual std::vector<InterfaceAddress> interfaceAddresses() = 0;
  /// Reports whether a wired Ethernet interface is usable: once at the start, then on change.
  virtual std::unique_ptr<Activity> watchWiredPath(QueuePtr queue,
                                                   std::function<void(bool)> onUpdate) = 0;
  /// Reports all services of a type whenever they change.
  virtual std::unique_ptr<Activity> browse(
      std::string serviceType, QueuePtr queue,
      std::function<void(std::vector<BrowseResult>)> onResults) = 0;
};

}  // namespace tessary
