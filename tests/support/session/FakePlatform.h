#pragma once

#include "display/LiveDisplays.h"
#include "media/HevcSupport.h"
#include "sender/SenderServices.h"
#include "support/FakeHost.h"
#include "support/MemoryDefaults.h"
#include "support/MemoryKeychain.h"
#include "support/Schedulers.h"
#include "support/session/FakeDisplays.h"
#include "support/session/FakeServices.h"

namespace tessary {

/// Everything that sessions stand on, on the manual clock.
struct FakePlatform {
  ManualScheduler scheduler;
  FakeHost host;
  MemoryDefaults defaults;
  FakePermissions permissions;
  FakeNetwork network;
  FakeCables cables{network};
  MemoryKeychain keychain{scheduler.makeQueue("keychain")};
  FakeDisplays displays{scheduler.clock()};
  LiveDisplays liveDisplays;
  FakeConsole console;
  FakePatternWindows patternWindows;
  FakeEncoders encoders;
  HevcSupport hevcSupport{encoders};
  FakeInputEvents input;
  FakePointer pointer;

  /// Lets stopped sessions wind down while the services are still there.
  ~FakePlatform() { scheduler.runUntilIdle(); }

  SenderServices services() {
    return {scheduler, host,        defaults,     permissions, network, cables,
            keychain,  displays,    liveDisplays, displays,    console, patternWindows,
            encoders,  hevcSupport, input,        pointer};
  }

  /// The newest connection.
  FakeConnection& peer() { return *network.connections.back(); }
  /// A receiver sends one control message, and everything that is due runs.
  void say(FakeConnection& from, std::string_view message);
  void say(std::string_view message) { say(peer(), message); }
};

/// A hello of an iPad with a panel of this size at scale 2. `more` is further members, each
/// behind a comma.
std::string helloText(int pixelsWide = 2048, int pixelsHigh = 1536, std::string_view more = "");

}  // namespace tessary
