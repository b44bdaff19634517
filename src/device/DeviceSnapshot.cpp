#include "device/DeviceSnapshot.h"

#include "config/DeviceConfig.h"
#include "device/ConfigFile.h"
#include "device/ConfigReader.h"
#include "device/DeviceSession.h"
#include "device/HeadlessDevice.h"
#include "device/Identification.h"

namespace kelsun {

DeviceSnapshot ReadDeviceSnapshot(Operation& operation, const DeviceConfig& record,
                                  std::string_view savedAt) {
    DeviceSnapshot snapshot;
    HeadlessDevice device(operation);
    device.record = record;
    DeviceSession& session = device.session;
    if (!ConnectDevice(session) || session.Ended()) {
        return snapshot;
    }
    // Whoever reads a snapshot says how it ended (a backup saved, a check passed).
    ReadAll(session, OkLine::LeftToCaller);
    snapshot.complete = !session.report.Failed() && !session.Ended();
    snapshot.deviceType = device.deviceType;
    snapshot.values =
        SnapshotPages(device.view, device.record, device.deviceType, PasswordInFile::Included)
            .values;
    AddDeviceSection(snapshot.values, device, savedAt);
    snapshot.serialNumber = TrimmedSerialNumber(device.Identity());
    return snapshot;
}

} // namespace kelsun
