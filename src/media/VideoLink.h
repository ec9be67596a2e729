#pragma once

#include <string>

#include "platform/Bytes.h"
#include "platform/Interface.h"

namespace tessary {

struct VideoStreamConfiguration;

/// What the picture pipeline needs of a session's link. Session queue.
class VideoLink : public Interface {
 public:
  /// Whether there is a receiver that may see pictures.
  virtual bool carriesStream() const = 0;
  /// Changes with every new connection. A picture means nothing on another than its own.
  virtual std::uint64_t connectionGeneration() const = 0;
  /// Pictures that the system has not yet taken.
  virtual int pendingSends() const = 0;

  virtual void sendStreamConfiguration(const VideoStreamConfiguration& configuration) = 0;
  /// False when the picture was dropped, as the receiver cannot take it now.
  virtual bool sendPicture(ByteView payload, const std::string& codec) = 0;
};

}  // namespace tessary
