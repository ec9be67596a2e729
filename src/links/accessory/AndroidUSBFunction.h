#pragma once

#include "platform/Usb.h"

namespace tessary {

/// An interface that marks its device as an Android one, best evidence first.
enum class AndroidUSBFunction { adb, mtp };

std::optional<AndroidUSBFunction> androidFunction(const UsbInterface& interface);
/// The best evidence among the device's interfaces.
std::optional<AndroidUSBFunction> androidFunction(const UsbDevice& device);
std::string_view rawValue(AndroidUSBFunction function);

}  // namespace tessary
