#include "view/EntryRoundTrip.h"

#include "common/DecimalText.h"
#include "common/HexText.h"
#include "config/DeviceConfig.h"
#include "models/PageTable.h"
#include "view/ConfigFields.h"
#include "view/DeviceJsonForm.h"
#include "view/JsonTemplateForm.h"
#include "view/Kt310Form.h"
#include "view/ListPageControls.h"
#include "view/MapPageAccess.h"
#include "view/PageWrite.h"
#include "view/PollCommandForm.h"
#include "view/PollCommandImage.h"

#include <algorithm>
#include <array>
#include <span>
#include <variant>
#include <vector>

namespace kelsun {

namespace {

using Bytes = std::span<const std::uint8_t>;

// A key's bytes from the file and as the page writes them, each also as the device reads them.
struct Compared {
    Bytes file;
    Bytes written;
    Bytes fileRead;
    Bytes writtenRead;
};

// The first of the file's bytes that the page writes as something the device reads otherwise.
std::optional<EntryFault> Difference(int page, const Compared& bytes) {
    const std::size_t count = std::min(bytes.file.size(), bytes.written.size());
    for (std::size_t byte = 0; byte < count; ++byte) {
        if (bytes.fileRead[byte] != bytes.writtenRead[byte]) {
            return EntryFault{page, {}, byte, bytes.written[byte]};
        }
    }
    return std::nullopt;
}

// The device reads the bytes as they are.
Compared AsTheyAre(Bytes file, Bytes written) {
    return {file, written, file, written};
}

std::optional<EntryFault> Refusal(int page, const PageWrite& write) {
    if (const auto* refusal = std::get_if<PageRefusal>(&write)) {
        return EntryFault{page, refusal->text, 0, 0};
    }
    return std::nullopt;
}

// A list page's write: its refusal, or the entry image it sends.
std::optional<EntryFault> ListOutcome(int page, const PageWrite& write, Bytes file) {
    if (auto refusal = Refusal(page, write)) {
        return refusal;
    }
    return Difference(page, AsTheyAre(file, std::get<EntryWrite>(write).image));
}

// A report count or delay of 0 that the page writes as 1 is what the device reads it as anyway
// (unused entries hold zeros there), and a report count is no part of an entry on firmware that
// has none (as a key the device does not use, it is not written): writing them as the page does
// changes nothing the device does.
std::optional<EntryFault> PollCommandOutcome(const PageWrite& write, Bytes file,
                                             const PollCommand::Entry& stored,
                                             std::uint8_t firmware) {
    if (auto refusal = Refusal(kPagePollCommand, write)) {
        return refusal;
    }
    const std::vector<std::uint8_t>& image = std::get<EntryWrite>(write).image;
    PollCommand::Entry written{};
    std::copy_n(image.begin(), written.size(), written.begin());
    const PollCommand::Entry fileRead = AsTheDeviceReadsIt(stored, firmware);
    const PollCommand::Entry writtenRead = AsTheDeviceReadsIt(written, firmware);
    return Difference(kPagePollCommand, {file, image, fileRead, writtenRead});
}

template <typename Form> void ShowEntry(Form& form, DeviceConfig& record, std::uint8_t index) {
    form.Attach(record);
    form.SetShownIndex(index);
    form.ShowItem(index);
}

std::optional<EntryFault> PollCommandTrip(std::uint8_t index, Bytes file, std::uint8_t firmware) {
    DeviceConfig record;
    record.SetFirmware(firmware);
    record.SetPollCommand(index, file);
    MapPageAccess controls;
    PollCommandForm form(controls);
    ShowEntry(form, record, index);
    return PollCommandOutcome(PreparePageWrite(form), file, record.GetPollCommand().GetEntry(index),
                              firmware);
}

std::optional<EntryFault> JsonTemplateTrip(std::uint8_t index, Bytes file) {
    DeviceConfig record;
    record.SetJSONTemplate(index, file);
    MapPageAccess controls;
    JsonTemplateForm form(controls);
    ShowEntry(form, record, index);
    return ListOutcome(kPageJsonTemplate, PreparePageWrite(form), file);
}

std::optional<EntryFault> DeviceJsonTrip(std::uint8_t index, const GbkText& value) {
    constexpr unsigned kByteBits = 8;
    const std::uint16_t number = DecimalTextToU16(value.Bytes());
    const std::array<std::uint8_t, DeviceJson::kEntrySize> file{
        static_cast<std::uint8_t>(number >> kByteBits), static_cast<std::uint8_t>(number & 0xFF)};
    DeviceConfig record;
    record.SetDeviceJson(index, file);
    MapPageAccess controls;
    DeviceJsonForm form(controls);
    ShowEntry(form, record, index);
    return ListOutcome(kPageJson, PreparePageWrite(form), file);
}

// The part of the KT310-C reporting-format block that a key holds.
std::vector<std::uint8_t> FormatPart(const DeviceConfig& record, std::size_t key) {
    const KT310OnlineTH block = record.GetKT310OnlineTH();
    const auto bytes = [](const auto& part) {
        return std::vector<std::uint8_t>(part.begin(), part.end());
    };
    if (key < kKt310FirstKeyName) {
        return bytes(block.GetHead());
    }
    if (key < kKt310FirstAttributeName) {
        return bytes(block.GetKeyName(static_cast<std::uint8_t>(key - kKt310FirstKeyName)));
    }
    if (key < kKt310FirstAttributeValue) {
        return bytes(
            block.GetAttributeName(static_cast<std::uint8_t>(key - kKt310FirstAttributeName)));
    }
    return bytes(
        block.GetAttributeValue(static_cast<std::uint8_t>(key - kKt310FirstAttributeValue)));
}

// The attribute the key belongs to; the attribute list shows it before the write.
int AttributeOf(std::size_t key) {
    if (key < kKt310FirstAttributeName) {
        return 0;
    }
    const std::size_t first =
        key < kKt310FirstAttributeValue ? kKt310FirstAttributeName : kKt310FirstAttributeValue;
    return static_cast<int>(key - first);
}

void SetFormatPart(DeviceConfig& record, std::size_t key, Bytes file) {
    if (key < kKt310FirstKeyName) {
        record.SetKT310Head(file);
    } else if (key < kKt310FirstAttributeName) {
        record.SetKeyName(static_cast<std::uint8_t>(key - kKt310FirstKeyName), file);
    } else if (key < kKt310FirstAttributeValue) {
        record.SetAttributeName(static_cast<std::uint8_t>(key - kKt310FirstAttributeName), file);
    } else {
        record.SetAttributeValue(static_cast<std::uint8_t>(key - kKt310FirstAttributeValue), file);
    }
}

std::optional<EntryFault> Kt310FormatTrip(std::size_t key, Bytes file) {
    DeviceConfig record;
    // A head the write accepts, so that a name or value is judged by itself.
    record.SetCollectPeriod(Kt310Form::kMinCollectPeriod);
    record.SetReportFrequency(Kt310Form::kMinReportCount);
    SetFormatPart(record, key, file);
    MapPageAccess controls;
    Kt310Form form(controls);
    form.Attach(record);
    form.ShowBlock();
    controls.SetComboIndex(Kt310Control::AttributeList, AttributeOf(key));
    form.SwitchAttribute();
    if (auto refusal = Refusal(kPageKt310, PreparePageWrite(form))) {
        return refusal;
    }
    return Difference(kPageKt310, AsTheyAre(file, FormatPart(record, key)));
}

std::optional<EntryFault> Kt310ThresholdTrip(std::size_t key, Bytes file) {
    DeviceConfig record;
    const std::array setters{&DeviceConfig::SetThresholdSwitch, &DeviceConfig::SetTemperatureLimits,
                             &DeviceConfig::SetHumidityLimits};
    const std::array getters{&DeviceConfig::GetThresholdSwitch, &DeviceConfig::GetTemperatureLimits,
                             &DeviceConfig::GetHumidityLimits};
    (record.*setters.at(key))(file);
    MapPageAccess controls;
    Kt310ThresholdForm form(controls);
    form.Attach(record);
    if (auto refusal = Refusal(kPageKt310Threshold, PreparePageWrite(form))) {
        return refusal;
    }
    return Difference(kPageKt310Threshold, AsTheyAre(file, (record.*getters.at(key))()));
}

} // namespace

bool IsPageImageSection(ProfileSection section) {
    switch (section) {
    case ProfileSection::PollCommand:
    case ProfileSection::JSONTemplate:
    case ProfileSection::DeviceJSON:
    case ProfileSection::KT310Format:
    case ProfileSection::KT310Threshold:
        return true;
    default:
        return false;
    }
}

std::optional<EntryFault> EntryRoundTrip(ProfileSection section, std::size_t key,
                                         const GbkText& value, std::uint8_t firmware) {
    std::vector<std::uint8_t> file(value.Bytes().size() / 2);
    file.resize(HexTextToBytes(value.Bytes(), file.data()));
    const auto index = static_cast<std::uint8_t>(key);
    switch (section) {
    case ProfileSection::PollCommand:
        return PollCommandTrip(index, file, firmware);
    case ProfileSection::JSONTemplate:
        return JsonTemplateTrip(index, file);
    case ProfileSection::DeviceJSON:
        return DeviceJsonTrip(index, value);
    case ProfileSection::KT310Format:
        return Kt310FormatTrip(key, file);
    case ProfileSection::KT310Threshold:
        return Kt310ThresholdTrip(key, file);
    default:
        return std::nullopt;
    }
}

} // namespace kelsun
