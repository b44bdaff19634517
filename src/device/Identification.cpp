#include "device/Identification.h"

#include "config/DeviceConfig.h"
#include "device/DeviceMaintenance.h"
#include "device/DeviceSession.h"
#include "device/DeviceTexts.h"
#include "device/DeviceView.h"
#include "device/RowRead.h"
#include "link/Waiter.h"
#include "monitor/TrafficLog.h"
#include "protocol/RegisterRows.h"
#include "view/BasicControls.h"
#include "view/MainWindowControls.h"
#include "view/PageAccess.h"
#include "view/PageTable.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

namespace kelsun {
namespace {

constexpr int kIdentifyAttempts = 3;
constexpr std::chrono::milliseconds kBetweenAttempts{300};
constexpr int kConnectSteps = 2;
// Pages a KT310-C has no use for, removed from the back.
constexpr std::array<int, 5> kPagesNotOnKt310C{kPageJsonTemplate, kPageJson, kPagePollCmd,
                                               kPageTransMode, kPageMqtt};
constexpr int kKt310FormatTabPosition = 2;
constexpr int kKt310ThresholdTabPosition = 3;
constexpr int kKt310CWorkMode = 1;

// What identification found: the device type (0: nobody answered) and the two bytes that tell
// the device class and the device port the utility is connected through (the device-class
// reply, or the identification reply when the former did not come).
struct Detection {
    std::uint8_t type = DeviceTypeCode::None;
    std::array<std::uint8_t, 2> classBytes{};
    bool ended = false;
    // The last identification attempt's outcome when nobody answered.
    LinkResult unanswered{};
};

std::uint8_t TypeOfClass(std::uint8_t model, const std::array<std::uint8_t, 2>& classBytes) {
    constexpr std::uint8_t kClassKt310C = 2;
    constexpr std::uint8_t kClassSensor = 4;
    const std::uint8_t deviceClass = classBytes[0] >> 5;
    if (deviceClass == kClassKt310C) {
        return DeviceTypeCode::Kt310C;
    }
    if (deviceClass == kClassSensor) {
        switch (classBytes[1] & 0x03) {
        case 0:
            return DeviceTypeCode::Rw;
        case 1:
            return DeviceTypeCode::Rv;
        default:
            return model;
        }
    }
    return model;
}

Detection DetectDeviceType(DeviceSession& session) {
    DeviceConfig& record = session.record;
    Detection found;
    for (int attempt = 1; attempt <= kIdentifyAttempts; ++attempt) {
        const OptionalRow identity =
            ReadOptionalRow(session, -1, RowSource::Broadcast, BroadcastRow::Identification, 2);
        if (identity.outcome == RowOutcome::Answered) {
            record.SetProduct(identity.data[0]);
            record.SetFirmware(identity.data[1]);
            found.classBytes = {identity.data[0], identity.data[1]};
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
    if (deviceClass.outcome == RowOutcome::Answered) {
        found.classBytes = {deviceClass.data[0], deviceClass.data[1]};
    }
    found.type = TypeOfClass(record.GetProduct(), found.classBytes);
    return found;
}

const DeviceTexts* TextsOf(std::uint8_t type) {
    const auto texts = std::find_if(kDeviceTexts.begin(), kDeviceTexts.end(),
                                    [type](const DeviceTexts& t) { return t.type == type; });
    return texts == kDeviceTexts.end() ? nullptr : &*texts;
}

void ShowDeviceTexts(DeviceView& view, const DeviceTexts& texts, int portNumber) {
    const std::string number = texts.numbered ? std::to_string(portNumber) : std::string();
    view.Panel().SetText(MainControl::StatusText,
                         std::string(texts.product) + number + std::string(texts.productEnd));
    view.Page(kPageBasic)
        .SetText(BasicControl::WorkModeLabel, std::string(texts.workModeLabel) + number);
}

void FitKt310C(DeviceSession& session) {
    DeviceView& view = session.view;
    const bool thresholds = session.record.GetFirmware() >= kKt310ThresholdFirmware;
    for (const int page : kPagesNotOnKt310C) {
        view.RemovePageTab(page);
    }
    SelectPort(session.record, view, static_cast<int>(PortIndex::SensorPort));
    view.Page(kPageBasic).SetComboIndex(BasicControl::WorkModeList, kKt310CWorkMode);
    view.InsertPageTab(kPageKt310, kKt310FormatTabPosition);
    if (thresholds) {
        view.InsertPageTab(kPageKt310Threshold, kKt310ThresholdTabPosition);
    }
    EnterConfigMode(session.operation);
    view.AttachKt310Record(thresholds);
}

// Fits the window to the identified device and reads the current port's slave address and work
// mode. False when the operation was ended.
bool ApplyDeviceType(DeviceSession& session, const Detection& found) {
    DeviceConfig& record = session.record;
    DeviceView& view = session.view;
    const int port = found.classBytes[0] & 0x03;
    SelectPort(record, view, port);
    session.deviceType = found.type;
    if (found.type == DeviceTypeCode::Kt310C) {
        FitKt310C(session);
    } else {
        view.RemovePageTab(kPageKt310);
        view.RemovePageTab(kPageKt310Threshold);
    }
    const DeviceTexts* texts = TextsOf(found.type);
    if (texts != nullptr) {
        ShowDeviceTexts(view, *texts, port + 1);
    }

    // The first port's slave-address row, whatever the port: it is the device's own address.
    const OptionalRow slave =
        ReadOptionalRow(session, -1, RowSource::Broadcast, BroadcastRow::SlaveAddressFirst);
    if (slave.outcome == RowOutcome::Ended) {
        return false;
    }
    if (slave.outcome == RowOutcome::Answered) {
        record.SetModbus_Slave_Address(slave.data[0]);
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

    const bool workModeShown = texts == nullptr || texts->workModeShown;
    view.Page(kPageBasic).SetControlVisible(BasicControl::WorkModeList, workModeShown);
    view.Page(kPageBasic).SetControlVisible(BasicControl::WorkModeLabel, workModeShown);
    view.UpdatePageTabs();
    return true;
}

} // namespace

bool ConnectDevice(DeviceSession& session) {
    session.operation.progress.Report(1, kConnectSteps, "识别设备");
    const Detection found = DetectDeviceType(session);
    session.deviceType = found.type;
    if (found.ended) {
        return false;
    }
    if (found.type == DeviceTypeCode::None) {
        session.ReportIdentification(FailedAction::NoDevice, found.unanswered);
        session.operation.log.LogStatus("没有找到设备");
        return false;
    }
    session.operation.progress.Report(2, kConnectSteps, "读取设备端口");
    if (!ApplyDeviceType(session, found)) {
        return false;
    }
    session.operation.log.LogStatus("连接设备成功");
    return true;
}

} // namespace kelsun
