#pragma once

#include "base/RawValue.h"
#include "platform/Usb.h"

namespace tessary {

/// An interface that marks its device as an Android one, best evidence first.
enum class AndroidUSBFunction { adb, mtp };

template <>
inline constexpr auto rawCases<AndroidUSBFunction> = std::to_array<RawCase<AndroidUSBFunction>>({
    {AndroidUSBFunction::adb, "adb"},
    {AndroidUSBFunction::mtp, "mtp"},
});

std::optional<AndroidUSBFunction> androidFunction(const UsbInterface& interface);
/// The best evidence among the device's interfaces.
std::optional<AndroidUSBFunction> androidFunction(const UsbDevice& device);

}  // namespace tessary
