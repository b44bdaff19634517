#pragma once

#include "config/CountedBytes.h"
#include "config/DeviceJson.h"
#include "config/JSONTemplate.h"
#include "config/KT310OnlineTH.h"
#include "config/PollCommand.h"
#include "config/TextSlot.h"

#include <array>
#include <cstdint>

namespace kelsun {

// The settings of one configurable device port, in register order. Numbers are plain integers
// here (the device operations convert them to and from big-endian register bytes); every other
// field holds the bytes its register row carries. A plain value: copying copies everything.
// DeviceConfig is the only writer; it enforces the field rules through the field types.
struct PortConfig {
    std::uint8_t WorkMode = 0;
    std::uint8_t Protocol_BaudRate = 0;
    std::uint8_t Protocol_DataBits = 0;
    std::uint8_t Protocol_ParityCheck = 0;
    std::uint8_t Protocol_StopBits = 0;
    std::uint8_t Modbus_Slave_Address = 0;
    std::uint8_t Network_Protocol = 0; // 0 TCP, 1 UDP, 2 MQTT
    std::array<std::uint8_t, 4> Network_IP{};
    std::uint16_t Network_PORT = 0;
    std::uint8_t NetRegPkgSetting = 0; // 0 user-defined content, 1 the device ID
    CountedBytes NetRegPkgContent;
    // Bits 0-3 UpDataFormat, bit 5 UpDataFWVer, bit 6 UpDataDevID, bit 7 UpDataTimeStamp.
    std::uint8_t TransModeFlags = 0;
    std::uint8_t DownDataProcess = 0;
    std::uint16_t HBPkgPeriod = 0;
    std::uint8_t HBPkgResponseProcess = 0;
    CountedBytes HBPkgContent;
    KT310OnlineTH OnlineTH;
    PollCommand PollCommands;
    DeviceJson DeviceJsons;
    JSONTemplate JSONTemplates;
    TextSlot Client_ID;
    TextSlot User;
    TextSlot Password;
    TextSlot Publish_Topic;
    TextSlot Subscribe_Topic;
    std::uint16_t Keep_Alive_Time = 0;
    std::uint8_t Clear_Session = 0; // 0 keep the session, 1 clean it

    bool operator==(const PortConfig&) const = default;
};

} // namespace kelsun
