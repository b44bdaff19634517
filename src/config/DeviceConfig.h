#pragma once

#include "config/CountedBytes.h"
#include "config/DeviceJson.h"
#include "config/JSONTemplate.h"
#include "config/KT310OnlineTH.h"
#include "config/PollCommand.h"
#include "config/PortConfig.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

namespace kelsun {

// The in-memory image of one device's configuration and identity: a header and one PortConfig
// per configurable device port. Per-port getters and setters act on the port selected by
// COM_NO. A plain value without pointers: a value-initialised record is all zero with COM_NO 0,
// and it clears and copies as a whole. Setters never write past a field; those that can refuse
// their input return false and leave the field unchanged.
class DeviceConfig {
public:
    static constexpr std::size_t kPortCount = 3;
    static constexpr std::size_t kDeviceIdSize = 4;
    static constexpr std::size_t kImeiSize = 16;
    static constexpr std::size_t kSerialNumberSize = 20;
    static constexpr std::size_t kImsiSize = 16;
    static constexpr std::size_t kIccidSize = 20;
    static constexpr std::size_t kRegisterSize = 2; // one 16-bit register
    static constexpr std::size_t kIpSize = 4;

    template <std::size_t N> using Bytes = std::array<std::uint8_t, N>;

    // Back to the start-up state: everything zero, COM_NO 0.
    void Clear() { *this = DeviceConfig{}; }

    // ---- header ----
    std::uint8_t GetCOM_NO() const { return COM_NO_; }
    // Refuses a port index of kPortCount or more.
    bool SetCOM_NO(std::uint8_t port);

    std::uint8_t GetProduct() const { return Product_; }
    void SetProduct(std::uint8_t code) { Product_ = code; }
    std::uint8_t GetFirmware() const { return Firmware_; }
    void SetFirmware(std::uint8_t version) { Firmware_ = version; }

    // Fixed-width header fields: set copies the first field-width bytes of `bytes`; a shorter
    // buffer is refused (false, field unchanged), since fields are only ever replaced whole.
    Bytes<kDeviceIdSize> GetDevice_ID() const { return Device_ID_; }
    bool SetDevice_ID(std::span<const std::uint8_t> bytes);
    Bytes<kImeiSize> GetDevice_IMEI() const { return Device_IMEI_; }
    bool SetDevice_IMEI(std::span<const std::uint8_t> bytes);
    Bytes<kSerialNumberSize> GetDevice_SN() const { return Device_SN_; }
    bool SetDevice_SN(std::span<const std::uint8_t> bytes);
    Bytes<kImsiSize> GetSIM_IMSI() const { return SIM_IMSI_; }
    bool SetSIM_IMSI(std::span<const std::uint8_t> bytes);
    Bytes<kIccidSize> GetSIM_ICCID() const { return SIM_ICCID_; }
    bool SetSIM_ICCID(std::span<const std::uint8_t> bytes);
    Bytes<kRegisterSize> GetSignalStrength() const { return SignalStrength_; }
    bool SetSignalStrength(std::span<const std::uint8_t> bytes);
    Bytes<kRegisterSize> GetThresholdSwitch() const { return ThresholdSwitch_; }
    bool SetThresholdSwitch(std::span<const std::uint8_t> bytes);
    Bytes<kRegisterSize> GetTemperatureLimits() const { return TemperatureLimits_; }
    bool SetTemperatureLimits(std::span<const std::uint8_t> bytes);
    Bytes<kRegisterSize> GetHumidityLimits() const { return HumidityLimits_; }
    bool SetHumidityLimits(std::span<const std::uint8_t> bytes);

    // ---- the port selected by COM_NO ----
    // The selected port's settings, for code that reaches its fields by member.
    PortConfig& SelectedPort() { return Port(); }
    const PortConfig& SelectedPort() const { return Port(); }
    std::uint8_t GetWorkMode() const { return Port().WorkMode; }
    void SetWorkMode(std::uint8_t v) { Port().WorkMode = v; }
    std::uint8_t GetModbus_Slave_Address() const { return Port().Modbus_Slave_Address; }
    // The slave address of an explicit port; nothing for a port index of kPortCount or more.
    std::optional<std::uint8_t> GetModbus_Slave_Address(std::uint8_t port) const;
    void SetModbus_Slave_Address(std::uint8_t v) { Port().Modbus_Slave_Address = v; }
    Bytes<kIpSize> GetNetwork_IP() const { return Port().Network_IP; }
    // Four octets, first octet first; a shorter buffer is refused.
    bool SetNetwork_IP(std::span<const std::uint8_t> octets);
    std::uint16_t GetNetwork_PORT() const { return Port().Network_PORT; }
    void SetNetwork_PORT(std::uint16_t v) { Port().Network_PORT = v; }
    // Counted fields: the buffer starts with the length byte (see CountedBytes::Assign).
    CountedBytes GetNetRegPkgContent() const { return Port().NetRegPkgContent; }
    bool SetNetRegPkgContent(std::span<const std::uint8_t> buffer) {
        return Port().NetRegPkgContent.Assign(buffer);
    }
    std::uint8_t GetTransModeFlags() const { return Port().TransModeFlags; }
    std::uint8_t GetDownDataProcess() const { return Port().DownDataProcess; }
    std::uint16_t GetHBPkgPeriod() const { return Port().HBPkgPeriod; }
    void SetHBPkgPeriod(std::uint16_t v) { Port().HBPkgPeriod = v; }
    std::uint8_t GetHBPkgResponseProcess() const { return Port().HBPkgResponseProcess; }
    CountedBytes GetHBPkgContent() const { return Port().HBPkgContent; }
    bool SetHBPkgContent(std::span<const std::uint8_t> buffer) {
        return Port().HBPkgContent.Assign(buffer);
    }

    // MQTT texts: set takes the bytes as received, see TextSlot::Assign (needs a zero byte
    // within the first n bytes, n = size modulo 256; otherwise the text is left unchanged).
    GbkText GetClient_ID() const { return Port().Client_ID.Text(); }
    bool SetClient_ID(std::span<const std::uint8_t> bytes) {
        return Port().Client_ID.Assign(bytes);
    }
    GbkText GetPassword() const { return Port().Password.Text(); }
    bool SetPassword(std::span<const std::uint8_t> bytes) { return Port().Password.Assign(bytes); }
    GbkText GetPublish_Topic() const { return Port().Publish_Topic.Text(); }
    bool SetPublish_Topic(std::span<const std::uint8_t> bytes) {
        return Port().Publish_Topic.Assign(bytes);
    }
    std::uint16_t GetKeep_Alive_Time() const { return Port().Keep_Alive_Time; }

    // ---- sub-records of the selected port: copies out, per-entry setters in ----
    KT310OnlineTH GetKT310OnlineTH() const { return Port().OnlineTH; }
    PollCommand GetPollCommand() const { return Port().PollCommands; }
    DeviceJson GetDeviceJson() const { return Port().DeviceJsons; }
    JSONTemplate GetJSONTemplate() const { return Port().JSONTemplates; }

    // Copy at most the entry size over the start of entry i; false when i is out of range.
    bool SetPollCommand(std::uint8_t i, std::span<const std::uint8_t> bytes) {
        return Port().PollCommands.SetEntry(i, bytes);
    }
    bool SetDeviceJson(std::uint8_t i, std::span<const std::uint8_t> bytes) {
        return Port().DeviceJsons.SetEntry(i, bytes);
    }
    bool SetJSONTemplate(std::uint8_t i, std::span<const std::uint8_t> bytes) {
        return Port().JSONTemplates.SetEntry(i, bytes);
    }

    // KT310-C reporting format; the acceptance rules are those of KT310OnlineTH.
    bool SetKT310Head(std::span<const std::uint8_t> image) {
        return Port().OnlineTH.SetHead(image);
    }
    void SetCollectPeriod(std::uint16_t seconds) { Port().OnlineTH.SetCollectPeriod(seconds); }
    void SetReportFrequency(std::uint8_t count) { Port().OnlineTH.SetReportFrequency(count); }
    void SetReportFormat(std::uint8_t format) { Port().OnlineTH.SetReportFormat(format); }
    void SetReportExtras(std::uint8_t extras) { Port().OnlineTH.SetReportExtras(extras); }
    bool SetAttributeName(std::uint8_t i, std::span<const std::uint8_t> bytes) {
        return Port().OnlineTH.SetAttributeName(i, bytes);
    }
    bool SetKeyName(std::uint8_t i, std::span<const std::uint8_t> bytes) {
        return Port().OnlineTH.SetKeyName(i, bytes);
    }
    bool SetAttributeValue(std::uint8_t i, std::span<const std::uint8_t> bytes) {
        return Port().OnlineTH.SetAttributeValue(i, bytes);
    }

    bool operator==(const DeviceConfig&) const = default;

private:
    // COM_NO is kept below kPortCount by SetCOM_NO, so indexing is always in range.
    PortConfig& Port() { return ports_[COM_NO_]; }
    const PortConfig& Port() const { return ports_[COM_NO_]; }

    std::uint8_t COM_NO_ = 0;
    std::uint8_t Product_ = 0;
    std::uint8_t Firmware_ = 0;
    Bytes<kDeviceIdSize> Device_ID_{};
    Bytes<kImeiSize> Device_IMEI_{};
    Bytes<kSerialNumberSize> Device_SN_{};
    Bytes<kImsiSize> SIM_IMSI_{};
    Bytes<kIccidSize> SIM_ICCID_{};
    Bytes<kRegisterSize> SignalStrength_{};
    Bytes<kRegisterSize> ThresholdSwitch_{};
    Bytes<kRegisterSize> TemperatureLimits_{};
    Bytes<kRegisterSize> HumidityLimits_{};
    std::array<PortConfig, kPortCount> ports_{};
};

// The record is handed around and cleared as plain bytes: no pointers, no owned resources.
static_assert(std::is_trivially_copyable_v<DeviceConfig>);

} // namespace kelsun
