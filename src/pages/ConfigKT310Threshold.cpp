#include "pages/ConfigKT310Threshold.h"

#include "common/DecimalText.h"
#include "config/DeviceConfig.h"
#include "models/PageTable.h"
#include "pages/PageTemplate.h"
#include "pages/TypedTextFilter.h"
#include "ui_ConfigKT310Threshold.h"
#include "view/TextFields.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelsun {

namespace {

bool IsDigitOrMinus(QChar c) {
    return TypedTextFilter::IsDigit(c) || c == u'-';
}

} // namespace

CConfigKT310Threshold::CConfigKT310Threshold(QWidget* parent)
    : ConfigPage(kPageKt310Threshold, parent), ui_(std::make_unique<Ui::ConfigKT310Threshold>()),
      form_(*this) {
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
    form_.Attach(record);
}

bool CConfigKT310Threshold::StoreShownEdits() {
    if (!form_.Attached()) {
        return true;
    }
    if (const std::optional<PageRefusal> refusal = form_.StoreForWrite()) {
        if (message_) {
            message_(QString::fromStdString(refusal->text),
                     QString::fromStdString(refusal->caption));
        }
        return false; // nothing is stored
    }
    return true;
}

void CConfigKT310Threshold::WritePage() {
    SendPrepared(PreparePageWrite(form_), message_);
}

} // namespace kelsun
