#include "pages/ConfigJson.h"

#include "common/HexText.h"
#include "config/ConfigProfile.h"
#include "config/DeviceConfig.h"
#include "pages/PageTemplate.h"
#include "pages/TextFields.h"
#include "ui_ConfigJson.h"
#include "view/PageTable.h"

#include <QCheckBox>
#include <QEvent>

namespace kelsun {

namespace {

constexpr int kIndexList = 1086;
constexpr int kFirstTemplateBox = 1103; // box n is kFirstTemplateBox + n - 1
constexpr int kTemplateBoxCount = 8;
constexpr std::int32_t kProfileUnchanged = 0xFFFF;
// The address is one byte: two hex digits.
constexpr int kAddressDigits = 2;

} // namespace

CConfigJson::CConfigJson(QWidget* parent)
    : ConfigPage(kPageJson, parent), ui_(std::make_unique<Ui::ConfigJson>()) {
    ui_->setupUi(this);
    ApplyPageTemplate(this);
    ui_->editDeviceAddress->setMaxLength(kAddressDigits);
    ui_->editDeviceAddress->installEventFilter(this);
    connect(ui_->comboDeviceIndex, &QComboBox::activated, this, &CConfigJson::OnIndexChosen);
    connect(ui_->buttonWritePage, &QPushButton::clicked, this, &CConfigJson::OnWritePage);
    connect(ui_->buttonReadPage, &QPushButton::clicked, this, &CConfigJson::OnReadPage);
}

CConfigJson::~CConfigJson() = default;

void CConfigJson::AttachRecord(DeviceConfig& record) {
    record_ = &record;
    ShowItem(0);
}

void CConfigJson::ShowItem(int index) {
    if (record_ == nullptr || index < 0 || index >= static_cast<int>(DeviceJson::kEntryCount)) {
        return;
    }
    const auto i = static_cast<std::uint8_t>(index);
    const DeviceJson list = record_->GetDeviceJson();
    SetComboIndex(kIndexList, index);
    const std::uint8_t address = list.GetAddress(i);
    SetText(1094, BytesToHexText(std::span(&address, 1)));
    const std::uint8_t mask = list.GetTemplateSelection(i);
    for (int n = 0; n < kTemplateBoxCount; ++n) {
        SetChecked(kFirstTemplateBox + n, (mask >> n) & 1);
    }
}

DeviceJson::Entry CConfigJson::EntryFromControls() const {
    DeviceJson::Entry entry{};
    // Read as the poll command page reads a command's device, so that it finds this entry.
    entry[0] = HexAddressByte(Text(1094));
    for (int n = 0; n < kTemplateBoxCount; ++n) {
        if (Checked(kFirstTemplateBox + n)) {
            entry[1] = static_cast<std::uint8_t>(entry[1] | (1U << n));
        }
    }
    return entry;
}

void CConfigJson::StoreShownItem() {
    if (record_ != nullptr) {
        record_->SetDeviceJson(shownIndex_, EntryFromControls());
    }
}

void CConfigJson::OnIndexChosen(int index) {
    if (index != shownIndex_) {
        StoreShownItem();
        ShowItem(index);
    }
    shownIndex_ = static_cast<std::uint8_t>(index);
}

void CConfigJson::OnWritePage() {
    const DeviceJson::Entry entry = EntryFromControls();
    const std::array<std::uint8_t, DeviceJson::kEntrySize + 1> image{
        entry[0], entry[1], static_cast<std::uint8_t>(ComboIndex(kIndexList))};
    if (Requests() != nullptr) {
        Requests()->WriteDeviceJson(image);
    }
}

void CConfigJson::OnReadPage() {
    if (Requests() != nullptr) {
        Requests()->ReadPage(kReadJson, ComboIndex(kIndexList));
    }
}

void CConfigJson::LoadProfile(const CConfigProfile& profile) {
    if (record_ == nullptr) {
        return;
    }
    for (std::uint8_t i = 0; i < DeviceJson::kEntryCount; ++i) {
        const std::int32_t value = profile.ReadInt(ProfileSection::DeviceJSON, i);
        if (value == CConfigProfile::kMissing || value == kProfileUnchanged) {
            continue;
        }
        const std::array<std::uint8_t, DeviceJson::kEntrySize> entry{
            static_cast<std::uint8_t>((value >> 8) & 0xFF),
            static_cast<std::uint8_t>(value & 0xFF)};
        record_->SetDeviceJson(i, entry);
    }
    ShowItem(ComboIndex(kIndexList));
}

bool CConfigJson::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->editDeviceAddress && event->type() == QEvent::FocusOut) {
        StoreShownItem();
    }
    return ConfigPage::eventFilter(watched, event);
}

} // namespace kelsun
