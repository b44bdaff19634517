/*
 * Edits one JSON template at a time through form_, which moves values between the controls and the
 * attached record. Choosing another template first checks and stores the one shown, then loads the
 * new one. StoreShownEdits runs the same check before storing, while a page write goes through
 * PreparePageWrite and SendPrepared. Until AttachRecord has run, a choice only moves the shown
 * index and a profile is ignored.
 */
#include "pages/ConfigJSONTemplate.h"

#include "config/ConfigProfile.h"
#include "config/DeviceConfig.h"
#include "models/PageTable.h"
#include "pages/EditLimits.h"
#include "pages/GbkText.h"
#include "pages/PageTemplate.h"
#include "ui_ConfigJSONTemplate.h"
#include "view/ListPageControls.h"
#include "view/ProfileEntries.h"

#include <string_view>

namespace kelsun {

CConfigJSONTemplate::CConfigJSONTemplate(QWidget* parent)
    : ConfigPage(kPageJsonTemplate, parent), ui_(std::make_unique<Ui::ConfigJSONTemplate>()),
      form_(*this) {
    ui_->setupUi(this);
    ApplyPageTemplate(this);
    LimitGbkBytes(ui_->editKey, static_cast<int>(JSONTemplate::kMaxKeyLength));
    connect(ui_->comboTemplateIndex, &QComboBox::activated, this,
            &CConfigJSONTemplate::OnIndexChosen);
    connect(ui_->comboDataType, &QComboBox::activated, this,
            &CConfigJSONTemplate::ShowDecimalPlacesFor);
    connect(ui_->buttonWritePage, &QPushButton::clicked, this, &CConfigJSONTemplate::OnWritePage);
    connect(ui_->buttonReadPage, &QPushButton::clicked, this, &CConfigJSONTemplate::OnReadPage);
}

CConfigJSONTemplate::~CConfigJSONTemplate() = default;

void CConfigJSONTemplate::AttachRecord(DeviceConfig& record) {
    form_.Attach(record);
}

void CConfigJSONTemplate::ShowItem(int index) {
    form_.ShowItem(index);
}

void CConfigJSONTemplate::ShowDecimalPlacesFor(int dataType) {
    form_.ShowDecimalPlacesFor(dataType);
}

// True means refused, even when no message receiver is set; callers must then store nothing.
bool CConfigJSONTemplate::RefuseValue(const TemplateBuild& build) {
    const std::string refusal = JsonTemplateForm::RefusalText(build);
    if (refusal.empty()) {
        return false;
    }
    if (message_) {
        message_(QString::fromStdString(refusal), QStringLiteral("JSON模板"));
    }
    return true;
}

void CConfigJSONTemplate::OnIndexChosen(int index) {
    // With template 2 shown and 5 chosen, the controls still hold template 2, so they are checked
    // and stored before ShowItem(5) overwrites them. Choosing the shown template again keeps
    // unsaved edits, as nothing is reloaded.
    if (index != form_.ShownIndex() && form_.Attached()) {
        if (RefuseValue(form_.BuildImage())) {
            // Stay on the template until the value is fixed, rather than drop or corrupt it.
            SetComboIndex(JsonTemplateControl::IndexList, form_.ShownIndex());
            return;
        }
        form_.StoreShownItem();
        ShowItem(index);
    }
    // ShowItem leaves the shown index alone, so it moves here, after StoreShownItem has used the
    // old one.
    form_.SetShownIndex(index);
}

bool CConfigJSONTemplate::StoreShownEdits() {
    if (RefuseValue(form_.BuildImage())) {
        return false;
    }
    form_.StoreShownItem();
    return true;
}

void CConfigJSONTemplate::OnWritePage() {
    SendPrepared(PreparePageWrite(form_), message_);
}

void CConfigJSONTemplate::OnReadPage() {
    if (Requests() != nullptr) {
        Requests()->ReadPage(kReadJsonTemplate, ComboIndex(JsonTemplateControl::IndexList));
    }
}

void CConfigJSONTemplate::LoadProfile(const CConfigProfile& profile) {
    if (!form_.Attached()) {
        return;
    }
    LoadJsonTemplateEntries(profile, *form_.Record());
    // The controls still show the values from before the load; without this refresh the next store
    // would put them back over the profile's.
    ShowItem(ComboIndex(JsonTemplateControl::IndexList));
}

} // namespace kelsun
