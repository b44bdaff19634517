#include "device/ConfigCompare.h"

#include "common/HexText.h"
#include "device/ConfigFile.h"
#include "device/ConfigWriter.h"
#include "device/DeviceSession.h"
#include "models/ModelTable.h"
#include "models/PageTable.h"
#include "view/ConfigFields.h"
#include "view/GbkDigits.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kelsun {

namespace {

// The page that shows each section, by ProfileSection.
constexpr std::array<int, kProfileSectionCount> kSectionPages{
    kPageBasic, kPageNetwork,      kPageMqtt,  kPageTransMode,      kPagePollCommand,
    kPageJson,  kPageJsonTemplate, kPageKt310, kPageKt310Threshold, kPageBasic};

FieldEncoding EncodingOf(ProfileSection section, std::size_t key) {
    const std::optional<ConfigField> field = FindConfigField(section, key);
    return field ? field->encoding : FieldEncoding::Info;
}

// A content's hex digits as the bytes the writer sends for them, written out in one form (upper
// case, no blanks): a content shown as text is saved as AsciiToHexText's lower-case digits, the
// device's as upper case, and both stand for the same bytes. An odd number of digits stands for
// no bytes at all; it stays as it is, so it still differs from an empty content.
GbkText ContentBytes(const GbkText& hexDigits) {
    const std::string& digits = hexDigits.Bytes();
    if (digits.size() % 2 != 0) {
        return hexDigits;
    }
    std::vector<std::uint8_t> bytes(digits.size() / 2);
    const std::size_t count = HexTextToBytes(digits, bytes.data());
    return HexGbkText(std::span<const std::uint8_t>(bytes.data(), count));
}

std::optional<GbkText> Value(const ProfileValues& values, ProfileSection section, std::size_t key) {
    const GbkText* value = values.Get(section, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (EncodingOf(section, key) == FieldEncoding::HexContent) {
        return ContentBytes(*value);
    }
    return *value;
}

} // namespace

std::vector<ConfigDifference> CompareConfigs(const ProfileValues& onScreen,
                                             const ProfileValues& inDevice, DeviceType deviceType) {
    std::vector<ConfigDifference> differences;
    for (const ProfileSection section : ModelOf(deviceType).fileSections) {
        const auto s = static_cast<std::size_t>(section);
        const ProfileSectionKeys& keys = ProfileSections()[s];
        for (std::size_t key = 0; key < keys.keys.size(); ++key) {
            // Whether a content is shown as hex or as text is how a page shows it, not a setting.
            if (EncodingOf(section, key) == FieldEncoding::HexFlag) {
                continue;
            }
            std::optional<GbkText> screen = Value(onScreen, section, key);
            std::optional<GbkText> device = Value(inDevice, section, key);
            if (screen && device && *screen != *device) {
                differences.push_back(
                    {std::string(TabCaptions.at(static_cast<std::size_t>(kSectionPages.at(s)))),
                     std::string(keys.keys[key]), std::move(*screen), std::move(*device)});
            }
        }
    }
    return differences;
}

void LeaveOutUnwrittenPages(ProfileValues& written, const DeviceSession& session) {
    const std::vector<int> pages = PagesToWrite(session);
    for (const PlannedPage& planned : ModelOf(session.deviceType).writes) {
        if (std::find(pages.begin(), pages.end(), planned.page) != pages.end()) {
            continue;
        }
        const ProfileSection section = PageSections.at(static_cast<std::size_t>(planned.page));
        const std::size_t keys = ProfileSections()[static_cast<std::size_t>(section)].keys.size();
        for (std::size_t key = 0; key < keys; ++key) {
            written.Erase(section, key);
        }
    }
}

} // namespace kelsun
