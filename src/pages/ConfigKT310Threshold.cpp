#include "pages/ConfigKT310Threshold.h"

#include "common/DecimalText.h"
#include "config/DeviceConfig.h"
#include "pages/PageTemplate.h"
#include "pages/TextFields.h"
#include "pages/TypedTextFilter.h"
#include "ui_ConfigKT310Threshold.h"
#include "view/PageTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelsun {

namespace {

constexpr int kSwitchBox = 1156;

using RegisterBytes = std::array<std::uint8_t, DeviceConfig::kRegisterSize>;

// A limit field, the label the technician knows it by, and the numbers its byte holds.
struct LimitField {
    int editId;
    const char* label;
    std::int32_t min;
    std::int32_t max;
};
// Temperatures are two's-complement bytes (-5 is 0xFB); humidity is a percentage.
constexpr LimitField kTemperatureLower{1070, "温度阈值下限(度)", -128, 127};
constexpr LimitField kTemperatureUpper{1075, "温度阈值上限(度)", -128, 127};
constexpr LimitField kHumidityLower{1071, "湿度阈值下限(%)", 0, 100};
constexpr LimitField kHumidityUpper{1076, "湿度阈值上限(%)", 0, 100};

// The field's byte, or nothing after telling the technician the text is out of its range.
std::optional<std::uint8_t> LimitByte(std::string_view text, const LimitField& field,
                                      const PageMessage& message) {
    const std::optional<std::int32_t> value = DecimalTextInRange(text, field.min, field.max);
    if (!value) {
        if (message) {
            message(QString::fromUtf8(field.label) +
                        QStringLiteral("应为%1到%2之间的整数，请重新设置！")
                            .arg(field.min)
                            .arg(field.max),
                    QStringLiteral("阈值上报"));
        }
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(*value); // two's complement for negative temperatures
}

bool IsDigitOrMinus(QChar c) {
    return TypedTextFilter::IsDigit(c) || c == u'-';
}

} // namespace

CConfigKT310Threshold::CConfigKT310Threshold(QWidget* parent)
    : ConfigPage(kPageKt310Threshold, parent), ui_(std::make_unique<Ui::ConfigKT310Threshold>()) {
    ui_->setupUi(this);
    ApplyPageTemplate(this);
    // A lower temperature limit below zero is as common as an upper one.
    new TypedTextFilter(*ui_->editTemperatureLower, &IsDigitOrMinus);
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
    SetText(kTemperatureLower.editId, DecimalText(static_cast<std::int8_t>(temperature[0])));
    SetText(kTemperatureUpper.editId, DecimalText(static_cast<std::int8_t>(temperature[1])));
    const RegisterBytes humidity = record_->GetHumidityLimits();
    SetText(kHumidityLower.editId, DecimalText(humidity[0]));
    SetText(kHumidityUpper.editId, DecimalText(humidity[1]));
}

void CConfigKT310Threshold::WritePage() {
    if (record_ == nullptr) {
        return;
    }
    std::array<std::uint8_t, 4> limits{};
    const std::array<const LimitField*, 4> fields{&kTemperatureLower, &kTemperatureUpper,
                                                  &kHumidityLower, &kHumidityUpper};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::optional<std::uint8_t> limit =
            LimitByte(Text(fields[i]->editId), *fields[i], message_);
        if (!limit) {
            return; // nothing of this write is stored or sent
        }
        limits[i] = *limit;
    }
    const RegisterBytes onOff{0, static_cast<std::uint8_t>(Checked(kSwitchBox) ? 1 : 0)};
    record_->SetThresholdSwitch(onOff);
    record_->SetTemperatureLimits(RegisterBytes{limits[0], limits[1]});
    record_->SetHumidityLimits(RegisterBytes{limits[2], limits[3]});
    if (PageRequests* requests = Requests()) {
        requests->WritePage(kWriteKt310Threshold);
    }
}

} // namespace kelsun
