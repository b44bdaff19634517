#pragma once

// What the window gives the writer in tests: pages filled with values a device can hold, and the
// list and KT310-C pages' writes of what the record holds, as the real pages prepare them.

#include "FakeDeviceView.h"
#include "GbkTestText.h"

#include "config/DeviceConfig.h"
#include "view/BasicControls.h"
#include "view/MqttControls.h"
#include "view/NetworkControls.h"
#include "view/PageWrite.h"
#include "view/TransModeControls.h"

#include <cstdint>
#include <vector>

namespace kelsun::testing {

// Basic: device ID 12345678, slave address 1; Network: MQTT to 192.168.0.1:502, registration
// A1B2 in hex, heartbeat "ping" every 60 s; MQTT: client "client", topic "up", keep-alive 120;
// transfer mode: upstream format 1 with the firmware box, downstream 2.
inline void FillWritablePages(FakeDeviceView& view) {
    PageAccess& basic = view.Page(kPageBasic);
    basic.SetText(BasicControl::DeviceIdEdit, "12345678"_gbk);
    basic.SetText(BasicControl::SlaveAddressEdit, "1"_gbk);
    basic.SetComboIndex(BasicControl::BaudRateList, 3);
    basic.SetComboIndex(BasicControl::DataBitsList, 1);
    basic.SetComboIndex(BasicControl::ParityList, 0);
    basic.SetComboIndex(BasicControl::StopBitsList, 0);
    basic.SetComboIndex(BasicControl::WorkModeList, 2);
    PageAccess& network = view.Page(kPageNetwork);
    network.SetComboIndex(NetworkControl::ProtocolList, 2);
    network.SetText(NetworkControl::IpEdit, "192.168.0.1"_gbk);
    network.SetText(NetworkControl::PortEdit, "502"_gbk);
    network.SetComboIndex(NetworkControl::RegistrationSettingList, 0);
    network.SetText(NetworkControl::RegistrationContentEdit, "A1B2"_gbk);
    network.SetChecked(NetworkControl::RegistrationHexBox, true);
    network.SetText(NetworkControl::HeartbeatPeriodEdit, "60"_gbk);
    network.SetComboIndex(NetworkControl::HeartbeatResponseList, 1);
    network.SetText(NetworkControl::HeartbeatContentEdit, "ping"_gbk);
    PageAccess& mqtt = view.Page(kPageMqtt);
    mqtt.SetText(MqttControl::ClientIdEdit, "client"_gbk);
    mqtt.SetText(MqttControl::PublishTopicEdit, "up"_gbk);
    mqtt.SetText(MqttControl::KeepAliveEdit, "120"_gbk);
    mqtt.SetComboIndex(MqttControl::ClearSessionList, 1);
    PageAccess& transMode = view.Page(kPageTransMode);
    transMode.SetComboIndex(TransModeControl::UpstreamFormatList, 1);
    transMode.SetChecked(TransModeControl::FirmwareVersionBox, true);
    transMode.SetComboIndex(TransModeControl::DownstreamList, 2);
}

// A page's prepared write: the list pages' entry `shown` as the record holds it; the KT310 pages
// have stored their values and give their page write.
inline PageWrite RecordPageWrite(const DeviceConfig& record, int page, std::uint8_t shown) {
    const auto image = [shown](const auto& entry) {
        std::vector<std::uint8_t> bytes(entry.begin(), entry.end());
        bytes.push_back(shown);
        return bytes;
    };
    switch (page) {
    case kPagePollCommand:
        return EntryWrite{EntryList::PollCommand, image(record.GetPollCommand().GetEntry(shown))};
    case kPageJson:
        return EntryWrite{EntryList::DeviceJson, image(record.GetDeviceJson().GetEntry(shown))};
    case kPageJsonTemplate:
        return EntryWrite{EntryList::JsonTemplate, image(record.GetJSONTemplate().GetEntry(shown))};
    case kPageKt310:
        return kWriteKt310Format;
    case kPageKt310Threshold:
        return kWriteKt310Threshold;
    default:
        return PageRefusal{};
    }
}

} // namespace kelsun::testing
