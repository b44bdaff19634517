#pragma once

#include "common/GbkText.h"
#include "config/DeviceConfig.h"
#include "models/DeviceType.h"

namespace kelsun {

// What identification read from the device, as the information panel shows it (code page 936).
struct FoundIdentity {
    // Two digits; empty while the device has not answered identification (no product code).
    GbkText firmware;
    // Each up to its first NUL, as the device holds it (blanks included).
    GbkText imei;
    GbkText serialNumber;
    GbkText imsi;
    GbkText iccid;
};

// One device as the operations found and read it: the record (configuration and identity) and
// the device type identification decided on. The window's device commands and each headless
// device own one; every session of theirs works on it.
struct DeviceState {
    DeviceConfig record{};
    DeviceType deviceType = DeviceType::None;

    FoundIdentity Identity() const;
};

// The serial number without the blanks that pad it: what names the device's backups and what
// kelsun-cli reports (code page 936).
GbkText TrimmedSerialNumber(const FoundIdentity& identity);

} // namespace kelsun
