#include "pages/ConfigKT310Threshold.h"

#include "common/DecimalText.h"
#include "config/DeviceConfig.h"
#include "pages/PageTemplate.h"
#include "pages/TypedTextFilter.h"
#include "ui_ConfigKT310Threshold.h"
#include "view/PageTable.h"

#include <array>
#include <cstdint>

namespace kelsun {

namespace {

constexpr int kSwitchBox = 1156;
constexpr int kTemperatureLowerEdit = 1070;
constexpr int kTemperatureUpperEdit = 1075;
constexpr int kHumidityLowerEdit = 1071;
constexpr int kHumidityUpperEdit = 1076;

using RegisterBytes = std::array<std::uint8_t, DeviceConfig::kRegisterSize>;

} // namespace

CConfigKT310Threshold::CConfigKT310Threshold(QWidget* parent)
    : ConfigPage(kPageKt310Threshold, parent), ui_(std::make_unique<Ui::ConfigKT310Threshold>()) {
    ui_->setupUi(this);
    ApplyPageTemplate(this);
    new TypedTextFilter(*ui_->editTemperatureLower, &TypedTextFilter::IsDigit);
    new TypedTextFilter(*ui_->editHumidityLower, &TypedTextFilter::IsDigit);
    connect(ui_->buttonWrite, &QPushButton::clicked, this, &CConfigKT310Threshold::WritePage);
    // The read button (1157) has no action: the main window reads these registers with the
    // sensor's identity.
}

CConfigKT310Threshold::~CConfigKT310Threshold() = default;

void CConfigKT310Threshold::AttachRecord(DeviceConfig& record) {
    record_ = &record;
    ShowRecord();
}

void CConfigKT310Threshold::ShowRecord() {
    const RegisterBytes onOff = record_->GetThresholdSwitch();
    SetChecked(kSwitchBox, onOff[0] != 0 || onOff[1] != 0);
    const RegisterBytes temperature = record_->GetTemperatureLimits();
    SetText(kTemperatureLowerEdit, DecimalText(temperature[0]));
    SetText(kTemperatureUpperEdit, DecimalText(temperature[1]));
    const RegisterBytes humidity = record_->GetHumidityLimits();
    SetText(kHumidityLowerEdit, DecimalText(humidity[0]));
    SetText(kHumidityUpperEdit, DecimalText(humidity[1]));
}

void CConfigKT310Threshold::WritePage() {
    if (record_ == nullptr) {
        return;
    }
    const RegisterBytes onOff{0, static_cast<std::uint8_t>(Checked(kSwitchBox) ? 1 : 0)};
    const RegisterBytes temperature{DecimalTextToU8(Text(kTemperatureLowerEdit)),
                                    DecimalTextToU8(Text(kTemperatureUpperEdit))};
    const RegisterBytes humidity{DecimalTextToU8(Text(kHumidityLowerEdit)),
                                 DecimalTextToU8(Text(kHumidityUpperEdit))};
    record_->SetThresholdSwitch(onOff);
    record_->SetTemperatureLimits(temperature);
    record_->SetHumidityLimits(humidity);
    if (PageRequests* requests = Requests()) {
        requests->WritePage(kWriteKt310Threshold);
    }
}

} // namespace kelsun
