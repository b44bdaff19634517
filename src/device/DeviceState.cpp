/*
 * Turns the identity bytes kept in the record into text for display and for naming backups.
 * Nothing is cached: each call to Identity() reflects the record as it is then.
 */
#include "device/DeviceState.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string_view>

namespace kelsun {
namespace {

// Without a zero byte the whole span is taken, so a completely filled register needs no
// terminator.
GbkText UpToZero(std::span<const std::uint8_t> bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return GbkText(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<std::size_t>(end - bytes.begin())));
}

} // namespace

FoundIdentity DeviceState::Identity() const {
    FoundIdentity identity;
    if (record.GetProduct() != 0) {
        std::array<char, 8> digits{};
        // Firmware 7 gives "07" and 12 gives "12".
        const int length =
            std::snprintf(digits.data(), digits.size(), "%02d", int{record.GetFirmware()});
        // snprintf returns a negative length on failure, which becomes empty text here.
        identity.firmware = GbkText(std::string_view(digits.data(), std::max(length, 0)));
    }
    identity.imei = UpToZero(record.GetDevice_IMEI());
    identity.serialNumber = UpToZero(record.GetDevice_SN());
    identity.imsi = UpToZero(record.GetSIM_IMSI());
    identity.iccid = UpToZero(record.GetSIM_ICCID());
    return identity;
}

GbkText TrimmedSerialNumber(const FoundIdentity& identity) {
    std::string_view text = identity.serialNumber.Bytes();
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    // For "  A12 " the first non-blank is at 2 and the last at 4, so 4 - 2 + 1 = 3 characters
    // remain; blanks inside the number are kept.
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    return GbkText(text);
}

} // namespace kelsun
