#include "device/DeviceSnapshot.h"

#include "config/DeviceConfig.h"
#include "device/ConfigFile.h"
#include "device/ConfigReader.h"
#include "device/DeviceSession.h"
#include "device/HeadlessPages.h"
#include "device/Identification.h"
#include "view/MainWindowControls.h"

namespace kelsun {

DeviceSnapshot ReadDeviceSnapshot(Operation& operation, const DeviceConfig& record,
                                  std::string_view savedAt) {
    DeviceSnapshot snapshot;
    DeviceConfig copy = record;
    DeviceType deviceType = DeviceType::None;
    HeadlessPages pages(copy, deviceType);
    DeviceSession session{operation, copy, pages, deviceType};
    if (!ConnectDevice(session) || session.Ended()) {
        return snapshot;
    }
    // Whoever reads a snapshot says how it ended (a backup saved, a check passed).
    ReadAll(session, OkLine::LeftToCaller);
    snapshot.complete = !session.report.Failed() && !session.Ended();
    snapshot.deviceType = deviceType;
    snapshot.values = SnapshotPages(pages, copy, deviceType, PasswordInFile::Included).values;
    AddDeviceSection(snapshot.values, pages.Panel(), deviceType, savedAt);
    snapshot.serialNumber = pages.Panel().Text(MainControl::SerialNumberEdit);
    return snapshot;
}

} // namespace kelsun
