#pragma once

#include "device/PortSelection.h"

namespace kelsun {

struct DeviceSession;

// Finding out which device is attached and through which of its ports, fitting the window to it
// and filling the information panel. Every request is a broadcast, so nothing about the device
// needs to be known beforehand.

// Identifies the device after the port opened and fits the window to it. Sets
// session.deviceType (0 when no device answered) and logs "连接设备成功" or "没有找到设备".
// False when no device was found or the operation was ended (stop, port gone).
bool ConnectDevice(DeviceSession& session);

// Reads the identity, the identifiers and the signal (and the readings of a KT310-B) into the
// record and the information panel. False when the device does not answer the first request.
bool ReadIdentification(DeviceSession& session);

// Signal strength, and the readings of a KT310-B; a missing reply leaves the panel as it was.
void RefreshReadings(DeviceSession& session);

// Looks for the device in configuration mode; "OK" in the log, or a message box.
void FindDevice(DeviceSession& session);

} // namespace kelsun
