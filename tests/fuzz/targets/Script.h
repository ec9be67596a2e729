#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/Bytes.h"
#include "support/Schedulers.h"

namespace tessary::Fuzz {

/// Reads any bytes as a script, so that seeds and findings can be read and written by hand.
///
/// A line "!name argument" runs that command, a line that begins with "#" is a remark, and any
/// other line is a message from the peer. "%0A" stands for the byte with that value. Every script
/// knows "!wait MILLISECONDS"; after any other line, whatever is due runs.
class Script {
 public:
  using Command = std::function<void(const std::string& argument)>;
  using Commands = std::map<std::string, Command, std::less<>>;

  Script(ManualScheduler& scheduler, Command onMessage, Commands commands);

  void play(ByteView input);

 private:
  void playLine(std::string_view line);
  void wait(const std::string& milliseconds);

  ManualScheduler& scheduler_;
  Command onMessage_;
  Commands commands_;
  /// Longer than every time-out, and short enough to keep a run quick.
  Duration timeLeft_ = 90s;
};

/// The number that `text` begins with, or 0.
std::uint16_t leadingNumber(std::string_view text);

/// Throws `promise` unless it holds.
void require(bool holds, const char* promise);

}  // namespace tessary::Fuzz
