#pragma once

#include <array>

#include "platform/Bytes.h"

namespace tessary::Fuzz {

// Each plays one Script against real code on stand-in services. A broken promise is thrown.

/// A whole session, from the receiver's control messages through to display and encoder.
void playSender(ByteView input);
/// A receiver's link: frames, control messages, cursor images and parameter sets.
void playReceiver(ByteView input);
/// The same, and on into the real video decoders.
void playDecoder(ByteView input);
/// A receiver's cursor port.
void playDatagrams(ByteView input);
/// The USB multiplexer's client and its device watcher.
void playUsbmux(ByteView input);

struct Target {
  /// Also names its corpus and its dictionary.
  std::string_view name;
  void (*play)(ByteView input);
};

inline constexpr auto kTargets = std::to_array<Target>({{"sender", playSender},
                                                        {"receiver", playReceiver},
                                                        {"decoder", playDecoder},
                                                        {"datagrams", playDatagrams},
                                                        {"usbmux", playUsbmux}});

}  // namespace tessary::Fuzz
