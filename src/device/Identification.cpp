#include "device/Identification.h"

#include "config/DeviceConfig.h"
#include "device/DeviceMaintenance.h"
#include "device/DeviceSession.h"
#include "device/DeviceView.h"
#include "device/RowRead.h"
#include "link/Waiter.h"
#include "models/ModelTable.h"
#include "models/PageTable.h"
#include "monitor/TrafficLog.h"
#include "protocol/RegisterRows.h"
#include "view/BasicControls.h"
#include "view/MainWindowControls.h"
#include "view/PageAccess.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

namespace kelsun {
namespace {

constexpr int kIdentifyAttempts = 3;
constexpr std::chrono::milliseconds kBetweenAttempts{300};
constexpr int kConnectSteps = 2;
constexpr std::string_view kPortUnknown = "未能读取设备端口，识别设备失败";
constexpr std::string_view kSlaveAddressUnknown = "未能读取设备地址，识别设备失败";

// What identification found: the device type (0: nobody answered, or the device class went
// unanswered) and the two bytes of the device-class reply that tell the device class and the
// device port the utility is connected through. Without that reply no port is guessed: the
// product code's low bits would name a port the device is not connected through.
struct Detection {
    DeviceType type = DeviceType::None;
    std::array<std::uint8_t, 2> classBytes{};
    bool ended = false;
    // The failed request's row and outcome when the device was not identified.
    std::size_t failedRow = BroadcastRow::Identification;
    LinkResult unanswered{};
};

Detection DetectDeviceType(DeviceSession& session) {
    DeviceConfig& record = session.record;
    Detection found;
    for (int attempt = 1; attempt <= kIdentifyAttempts; ++attempt) {
        const OptionalRow identity =
            ReadOptionalRow(session, -1, RowSource::Broadcast, BroadcastRow::Identification, 2);
        if (identity.outcome == RowOutcome::Answered) {
            record.SetProduct(identity.data[0]);
            record.SetFirmware(identity.data[1]);
            break;
        }
        const bool last = attempt == kIdentifyAttempts;
        if (identity.outcome == RowOutcome::Ended ||
            (!last && !session.operation.waiter.Pause(kBetweenAttempts, session.operation.stop))) {
            return {.ended = true};
        }
        if (last) {
            found.unanswered = identity.failure;
            return found;
        }
    }
    const OptionalRow deviceClass =
        ReadOptionalRow(session, -1, RowSource::Broadcast, BroadcastRow::DeviceClass, 2);
    if (deviceClass.outcome == RowOutcome::Ended) {
        return {.ended = true};
    }
    if (deviceClass.outcome != RowOutcome::Answered) {
        found.failedRow = BroadcastRow::DeviceClass;
        found.unanswered = deviceClass.failure;
        return found;
    }
    found.classBytes = {deviceClass.data[0], deviceClass.data[1]};
    found.type = TypeFromIdentification(record.GetProduct(), found.classBytes);
    return found;
}

void ShowModelTexts(DeviceView& view, const ModelTexts& texts, int portNumber) {
    const std::string number = texts.numbered ? std::to_string(portNumber) : std::string();
    view.Panel().SetText(MainControl::StatusText, GbkText(std::string(texts.product) + number +
                                                          std::string(texts.productEnd)));
    view.Page(kPageBasic)
        .SetText(BasicControl::WorkModeLabel, GbkText(std::string(texts.workModeLabel) + number));
}

// A model whose tabs do not follow the work mode gets them here, once: the pages it has no use
// for go, its port and work mode are fixed, and its own pages come at their places.
void FitTabs(DeviceSession& session, const ModelDescriptor& model) {
    DeviceView& view = session.view;
    for (const int page : model.tabsRemoved) {
        view.RemovePageTab(page);
    }
    if (model.tabsFollowWorkMode) {
        return;
    }
    const std::uint8_t firmware = session.record.GetFirmware();
    SelectPort(session.record, view, model.fixedPort);
    view.Page(kPageBasic).SetComboIndex(BasicControl::WorkModeList, model.fixedWorkMode);
    bool thresholds = false;
    for (const FittedTab& tab : model.tabsFitted) {
        if (PageTakesPart({tab.page, tab.rule}, true, firmware)) {
            view.InsertPageTab(tab.page, tab.position);
            thresholds = thresholds || tab.page == kPageKt310Threshold;
        }
    }
    EnterConfigMode(session.operation);
    view.AttachKt310Record(thresholds);
}

// Nothing of a previously connected device may address this one: its slave addresses are known
// again only once this device has told them.
void ForgetSlaveAddresses(DeviceConfig& record) {
    const std::uint8_t current = record.GetCOM_NO();
    for (std::uint8_t port = 0; port < DeviceConfig::kPortCount; ++port) {
        record.SetCOM_NO(port);
        record.SetModbus_Slave_Address(kUnknownSlaveAddress);
    }
    record.SetCOM_NO(current);
}

// Fits the window to the identified device and reads the current port's slave address and work
// mode. False when the operation was ended.
bool ApplyDeviceType(DeviceSession& session, const Detection& found) {
    DeviceConfig& record = session.record;
    DeviceView& view = session.view;
    const int port = found.classBytes[0] & 0x03;
    SelectPort(record, view, port);
    session.deviceType = found.type;
    const ModelDescriptor& model = ModelOf(found.type);
    FitTabs(session, model);
    if (!model.texts.product.empty()) {
        ShowModelTexts(view, model.texts, port + 1);
    }

    // The first port's slave-address row, whatever the port: it is the device's own address.
    const OptionalRow slave =
        ReadOptionalRow(session, -1, RowSource::Broadcast, BroadcastRow::SlaveAddressFirst);
    if (slave.outcome == RowOutcome::Ended) {
        return false;
    }
    if (slave.outcome == RowOutcome::Answered && slave.data[0] != kUnknownSlaveAddress) {
        record.SetModbus_Slave_Address(slave.data[0]);
    } else {
        LinkResult failure = slave.failure;
        if (slave.outcome == RowOutcome::Answered) {
            failure.error = LinkError::Invalid; // the broadcast address is no device's own
        }
        session.ReportIdentification(FailedAction::Identify, failure,
                                     BroadcastRow::SlaveAddressFirst);
    }
    const OptionalRow mode = ReadOptionalRow(session, -1, RowSource::Broadcast,
                                             BroadcastRow::WorkModeFirst + record.GetCOM_NO());
    if (mode.outcome == RowOutcome::Ended) {
        return false;
    }
    if (mode.outcome == RowOutcome::Answered) {
        record.SetWorkMode(mode.data[0]);
        view.Page(kPageBasic).SetComboIndex(BasicControl::WorkModeList, mode.data[0]);
        ApplyWorkModeChange(record, view);
    }

    const bool workModeShown = model.texts.workModeShown;
    view.Page(kPageBasic).SetControlVisible(BasicControl::WorkModeList, workModeShown);
    view.Page(kPageBasic).SetControlVisible(BasicControl::WorkModeLabel, workModeShown);
    view.UpdatePageTabs();
    return true;
}

} // namespace

bool ConnectDevice(DeviceSession& session) {
    session.operation.progress.Report(1, kConnectSteps, "识别设备");
    ForgetSlaveAddresses(session.record);
    const Detection found = DetectDeviceType(session);
    session.deviceType = found.type;
    if (found.ended) {
        return false;
    }
    if (found.failedRow == BroadcastRow::DeviceClass) {
        session.ReportIdentification(FailedAction::Identify, found.unanswered,
                                     BroadcastRow::DeviceClass);
        session.operation.log.LogStatus(kPortUnknown);
        return false;
    }
    if (found.type == DeviceType::None) {
        session.ReportIdentification(FailedAction::NoDevice, found.unanswered);
        session.operation.log.LogStatus("没有找到设备");
        return false;
    }
    session.operation.progress.Report(2, kConnectSteps, "读取设备端口");
    if (!ApplyDeviceType(session, found)) {
        return false;
    }
    if (!session.DeviceIdentified()) {
        session.operation.log.LogStatus(kSlaveAddressUnknown);
        return false;
    }
    session.operation.log.LogStatus("连接设备成功");
    return true;
}

} // namespace kelsun
