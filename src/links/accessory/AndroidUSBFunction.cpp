/*
 * Recognises Android devices by comparing each USB interface with a small table of class, subclass
 * and protocol numbers plus a name. The device overload runs the interface overload on every
 * interface and keeps the smallest enumerator, so the declaration order of AndroidUSBFunction is
 * the ranking.
 */
#include "links/accessory/AndroidUSBFunction.h"

#include <array>

#include "base/text/Encoding.h"

namespace tessary {

namespace {

struct Candidate {
  std::array<int, 3> classSubclassProtocol;
  /// Cameras and other vendors' devices share the numbers of the MTP interfaces.
  std::string_view nameContains;
  AndroidUSBFunction function;
};

constexpr std::array<Candidate, 3> candidates{{
    {{255, 66, 1}, "", AndroidUSBFunction::adb},
    {{6, 1, 1}, "MTP", AndroidUSBFunction::mtp},
    {{255, 255, 0}, "MTP", AndroidUSBFunction::mtp},
}};

}  // namespace

std::optional<AndroidUSBFunction> androidFunction(const UsbInterface& interface) {
  const std::array numbers{interface.interfaceClass, interface.subclass, interface.protocol};
  // Upper case lets a name such as "Mtp device" match; an interface without a name cannot match a
  // row that asks for MTP.
  const std::string name = uppercased(interface.name.value_or(""));
  for (const Candidate& candidate : candidates) {
    if (candidate.classSubclassProtocol == numbers &&
        name.find(candidate.nameContains) != std::string::npos) {
      return candidate.function;
    }
  }
  return std::nullopt;
}

std::optional<AndroidUSBFunction> androidFunction(const UsbDevice& device) {
  std::optional<AndroidUSBFunction> best;
  for (const UsbInterface& interface : device.interfaces) {
    const auto function = androidFunction(interface);
    // For interfaces that yield mtp, adb, mtp, best becomes mtp, then adb, and stays there because
    // adb compares less.
    if (function && (!best || *function < *best)) best = function;
  }
  return best;
}

}  // namespace tessary
