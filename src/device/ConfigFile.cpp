#include "device/ConfigFile.h"

#include "common/DecimalText.h"
#include "config/ConfigProfile.h"
#include "config/DeviceConfig.h"
#include "device/DeviceState.h"
#include "device/DeviceView.h"
#include "device/PortSelection.h"
#include "models/ModelTable.h"
#include "models/PageTable.h"
#include "view/BasicControls.h"
#include "view/GbkDigits.h"
#include "view/ListPageControls.h"
#include "view/PageAccess.h"
#include "view/ProfileEntries.h"
#include "view/ProfileKeys.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace kelsun {

namespace {

// A list entry is written as the hex bytes the device holds.
constexpr std::int32_t kDeviceJsonByteShift = 8;

// The pages whose fields are controls rather than list entries or register images.
constexpr std::array<int, 4> kControlPages{kPageBasic, kPageNetwork, kPageMqtt, kPageTransMode};

template <std::size_t N> GbkText Hex(const std::array<std::uint8_t, N>& bytes) {
    return HexGbkText(bytes);
}

bool Has(std::span<const ProfileSection> sections, ProfileSection section) {
    return std::find(sections.begin(), sections.end(), section) != sections.end();
}

// Takes the entries from the record and not from the controls, so edits still on a page are missed
// unless they were stored beforehand. The entry index doubles as the key position, and a section
// the model's files lack is passed over entirely.
void SaveLists(const DeviceConfig& record, ProfileValues& values,
               std::span<const ProfileSection> sections) {
    if (Has(sections, ProfileSection::PollCommand)) {
        const PollCommand list = record.GetPollCommand();
        for (std::uint8_t i = 0; i < PollCommand::kEntryCount; ++i) {
            values.Set(ProfileSection::PollCommand, i, Hex(list.GetEntry(i)));
        }
    }
    if (Has(sections, ProfileSection::DeviceJSON)) {
        const DeviceJson list = record.GetDeviceJson();
        for (std::uint8_t i = 0; i < DeviceJson::kEntryCount; ++i) {
            // Packs two numbers into one integer, the address above the low eight bits and the
            // template selection in them: address 3 with selection 2 becomes 3 * 256 + 2 = 770.
            // The two stay separable only while the selection is below 256.
            values.SetInt(ProfileSection::DeviceJSON, i,
                          (list.GetAddress(i) << kDeviceJsonByteShift) |
                              list.GetTemplateSelection(i));
        }
    }
    if (Has(sections, ProfileSection::JSONTemplate)) {
        const JSONTemplate list = record.GetJSONTemplate();
        for (std::uint8_t i = 0; i < JSONTemplate::kEntryCount; ++i) {
            values.Set(ProfileSection::JSONTemplate, i, Hex(list.GetEntry(i)));
        }
    }
}

void SaveKt310(const DeviceConfig& record, ProfileValues& values,
               std::span<const ProfileSection> sections) {
    // Key 0 takes the head, and the other parts start at their own first positions, so entry i of
    // a part is found at that start plus i.
    if (Has(sections, ProfileSection::KT310Format)) {
        const KT310OnlineTH block = record.GetKT310OnlineTH();
        constexpr ProfileSection kFormat = ProfileSection::KT310Format;
        values.Set(kFormat, 0, Hex(block.GetHead()));
        for (std::uint8_t i = 0; i < KT310OnlineTH::kKeyNameCount; ++i) {
            values.Set(kFormat, kKt310FirstKeyName + i, Hex(block.GetKeyName(i)));
        }
        // An attribute's name and value lie in two separate key ranges at the same offset i, which
        // is what pairs them when the file is read.
        for (std::uint8_t i = 0; i < KT310OnlineTH::kAttributeCount; ++i) {
            values.Set(kFormat, kKt310FirstAttributeName + i, Hex(block.GetAttributeName(i)));
            values.Set(kFormat, kKt310FirstAttributeValue + i, Hex(block.GetAttributeValue(i)));
        }
    }
    if (Has(sections, ProfileSection::KT310Threshold)) {
        constexpr ProfileSection kThreshold = ProfileSection::KT310Threshold;
        values.Set(kThreshold, 0, Hex(record.GetThresholdSwitch()));
        values.Set(kThreshold, 1, Hex(record.GetTemperatureLimits()));
        values.Set(kThreshold, 2, Hex(record.GetHumidityLimits()));
    }
}

// The record is filled before any page is asked to show its entry; in the other order the list
// pages would go on showing the entries from before the load. Each page keeps its current
// selection, so only the contents behind it change. Unlike saving, this does not consult the
// model's section list.
void LoadLists(const CConfigProfile& profile, DeviceView& view, DeviceConfig& record) {
    LoadPollCommandEntries(profile, record);
    LoadDeviceJsonEntries(profile, record);
    LoadJsonTemplateEntries(profile, record);
    view.ShowEntry(kPagePollCommand,
                   view.Page(kPagePollCommand).ComboIndex(PollCommandControl::IndexList));
    view.ShowEntry(kPageJson, view.Page(kPageJson).ComboIndex(DeviceJsonControl::IndexList));
    view.ShowEntry(kPageJsonTemplate,
                   view.Page(kPageJsonTemplate).ComboIndex(JsonTemplateControl::IndexList));
}

} // namespace

PagesSnapshot SnapshotPages(DeviceView& view, DeviceConfig& record, DeviceType deviceType,
                            PasswordInFile password) {
    PagesSnapshot snapshot;
    snapshot.refusedPage = view.StorePageEdits();
    // A refusal returns before anything is collected, so the values are still empty then, and the
    // caption in refusedPage is the only content of the snapshot.
    if (snapshot.refusedPage) {
        return snapshot;
    }
    const std::span<const ProfileSection> sections = ModelOf(deviceType).fileSections;
    for (const int page : kControlPages) {
        // Page indexes and section numbers are different numberings, and PageSections translates
        // from one to the other. A page index outside that table throws instead of picking a wrong
        // section.
        const ProfileSection section = PageSections.at(static_cast<std::size_t>(page));
        if (Has(sections, section)) {
            SaveProfileKeys(view.Page(page), snapshot.values, section);
        }
    }
    const PageAccess& basic = view.Page(kPageBasic);
    // The mode is kept as the list's selection index, the same number LoadProfileIntoPages later
    // hands back to the list.
    snapshot.values.SetInt(ProfileSection::Basic, kWorkModeKey,
                           basic.ComboIndex(BasicControl::WorkModeList));
    if (password == PasswordInFile::LeftOut) {
        // Without the key, loading keeps whatever password the field holds.
        snapshot.values.Erase(ProfileSection::MQTT, kMqttPasswordKey);
    }
    SaveLists(record, snapshot.values, sections);
    SaveKt310(record, snapshot.values, sections);
    return snapshot;
}

void AddDeviceSection(ProfileValues& values, const DeviceState& device, std::string_view savedAt) {
    const FoundIdentity identity = device.Identity();
    // The model's name and the time are ASCII, which code page 936 holds byte for byte.
    values.Set(ProfileSection::Device, DeviceKey::Model, GbkText(ModelOf(device.deviceType).name));
    values.Set(ProfileSection::Device, DeviceKey::Firmware, identity.firmware);
    values.Set(ProfileSection::Device, DeviceKey::Imei, identity.imei);
    values.Set(ProfileSection::Device, DeviceKey::SerialNumber, identity.serialNumber);
    values.Set(ProfileSection::Device, DeviceKey::SavedAt, GbkText(savedAt));
}

// The order matters: the controls and the record must hold the file's values before the work mode
// is applied, since that step works on both the record and the view. The tab set is recomputed
// last, when everything it could depend on is in place.
std::optional<int> LoadProfileIntoPages(const CConfigProfile& profile, DeviceView& view,
                                        DeviceConfig& record, DeviceType deviceType) {
    for (const int page : kControlPages) {
        ApplyProfileKeys(view.Page(page), profile, PageSections.at(static_cast<std::size_t>(page)));
    }
    LoadLists(profile, view, record);
    // The block is loaded first and the tab tested second, so the record takes the file's values
    // even when this device type or firmware does not have the page. Only the display is skipped
    // then. The threshold block below follows the same rule.
    if (LoadKt310FormatBlock(profile, record) &&
        FitsTab(deviceType, kPageKt310, record.GetFirmware())) {
        view.ShowKt310Format();
    }
    if (LoadKt310ThresholdBlock(profile, record) &&
        FitsTab(deviceType, kPageKt310Threshold, record.GetFirmware())) {
        view.ShowKt310Thresholds();
    }
    std::optional<int> workMode;
    const std::int32_t mode = profile.ReadInt(ProfileSection::Basic, kWorkModeKey);
    // An absent key leaves the list alone, skips the work mode change and makes the function
    // return nothing, which a caller can tell apart from selection 0.
    if (mode != CConfigProfile::kMissing) {
        PageAccess& basic = view.Page(kPageBasic);
        basic.SetComboIndex(BasicControl::WorkModeList, mode);
        // The selection is read back from the list instead of returning the file's number, so the
        // caller gets what the list really holds after the change.
        workMode = basic.ComboIndex(BasicControl::WorkModeList);
        ApplyWorkModeChange(record, view);
    }
    view.UpdatePageTabs();
    return workMode;
}

std::vector<FieldProblem> CheckFileFor(const CConfigProfile& profile, DeviceType deviceType,
                                       std::uint8_t firmware) {
    return CheckConfigFile(profile, ModelOf(deviceType).fileSections, firmware);
}

std::vector<ConfigKey> KeysNotWritten(const CConfigProfile& profile, const DeviceView& view,
                                      const DeviceConfig& record, DeviceType deviceType) {
    const ModelDescriptor& model = ModelOf(deviceType);
    std::vector<ConfigKey> keys = KeysOutside(profile, model.fileSections);
    for (const ProfileSection section : model.fileSections) {
        const bool written =
            std::any_of(model.writes.begin(), model.writes.end(), [&](const PlannedPage& planned) {
                return PageSections.at(static_cast<std::size_t>(planned.page)) == section &&
                       PageTakesPart(planned, view.HasTab(planned.page), record.GetFirmware());
            });
        const std::size_t count = ProfileSections()[static_cast<std::size_t>(section)].keys.size();
        for (std::size_t key = 0; !written && key < count; ++key) {
            if (profile.Contains(section, key)) {
                keys.push_back({section, key});
            }
        }
    }
    return keys;
}

std::optional<ModelMismatch> FindModelMismatch(const CConfigProfile& profile,
                                               DeviceType deviceType) {
    GbkText saved = profile.ReadText(ProfileSection::Device, DeviceKey::Model);
    const ModelDescriptor& model = ModelOf(deviceType);
    const auto matches = [&saved](std::string_view name) {
        return !name.empty() && saved == GbkText(name);
    };
    if (saved.Empty() || model.name.empty() || matches(model.name) || matches(model.panelName)) {
        return std::nullopt;
    }
    return ModelMismatch{std::move(saved), GbkText(model.name)};
}

std::uint8_t SavedFirmware(const CConfigProfile& file) {
    return DecimalTextToU8(file.ReadText(ProfileSection::Device, DeviceKey::Firmware).Bytes());
}

bool NamesModel(const CConfigProfile& profile) {
    return !profile.ReadText(ProfileSection::Device, DeviceKey::Model).Empty();
}

std::string ModelMismatchWarning(const ModelMismatch& mismatch,
                                 const std::function<std::string(const GbkText&)>& toUtf8) {
    return "配置文件保存自 " + toUtf8(mismatch.saved) + "，当前设备为 " + toUtf8(mismatch.shown) +
           "，请确认后再写入设备";
}

} // namespace kelsun
