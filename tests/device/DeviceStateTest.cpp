#include "device/DeviceState.h"
#include "device/BackupName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelsun {
namespace {

std::vector<std::uint8_t> Field(const std::string& text, std::size_t size) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.resize(size, 0);
    return bytes;
}

// The identity files and kelsun-cli report is what identification stored in the record: nothing
// before the device answered, each identifier up to its NUL.
TEST(DeviceState, IdentityIsWhatIdentificationStoredInTheRecord) {
    DeviceState device;
    EXPECT_EQ(device.Identity().firmware, GbkText());
    EXPECT_EQ(device.Identity().serialNumber, GbkText());

    device.record.SetProduct(0xC2);
    device.record.SetFirmware(5);
    device.record.SetDevice_IMEI(Field("861234567890123", DeviceConfig::kImeiSize));
    device.record.SetDevice_SN(Field("SN7  ", DeviceConfig::kSerialNumberSize));
    device.record.SetSIM_ICCID(Field(std::string(20, '9'), DeviceConfig::kIccidSize));
    const FoundIdentity identity = device.Identity();
    EXPECT_EQ(identity.firmware, GbkText("05"));
    EXPECT_EQ(identity.imei, GbkText("861234567890123"));
    EXPECT_EQ(identity.serialNumber, GbkText("SN7  "));
    EXPECT_EQ(identity.imsi, GbkText());
    EXPECT_EQ(identity.iccid, GbkText(std::string(20, '9'))) << "a field without NUL is whole";

    device.record.SetFirmware(123);
    EXPECT_EQ(device.Identity().firmware, GbkText("123"));
}

// The window and kelsun-cli name a device's backups from one serial number: the blanks that pad
// it do not show in the name, and a device without one falls back to "device" on both.
TEST(DeviceState, APaddedSerialNumberNamesBackupsAsTheBareOne) {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mday = 1;
    const struct {
        std::string serialNumber;
        std::string trimmed;
        std::string backup;
    } cases[] = {
        {"SN7", "SN7", "SN7-20260101-000000.ini"},
        {"  SN 7   ", "SN 7", "SN_7-20260101-000000.ini"},
        {"\xD0\xF2\xBA\xC5 ", "\xD0\xF2\xBA\xC5", "____-20260101-000000.ini"},
        {"    ", "", "device-20260101-000000.ini"},
        {"", "", "device-20260101-000000.ini"},
    };
    for (const auto& c : cases) {
        DeviceState device;
        device.record.SetDevice_SN(Field(c.serialNumber, DeviceConfig::kSerialNumberSize));
        const GbkText trimmed = TrimmedSerialNumber(device.Identity());
        EXPECT_EQ(trimmed, GbkText(c.trimmed)) << c.serialNumber;
        EXPECT_EQ(BackupFileName(trimmed, time), c.backup) << c.serialNumber;
    }
}

} // namespace
} // namespace kelsun
