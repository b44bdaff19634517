/*
 * Edits one device entry at a time, with form_ carrying the address and mask between the controls
 * and the attached record. An entry is stored when the address edit loses focus, when another
 * entry is chosen and when StoreShownEdits is called. An address the form refuses blocks the
 * change of entry, so the index list and the shown index stay in step.
 */
#include "pages/ConfigJson.h"

#include "config/ConfigProfile.h"
#include "config/DeviceConfig.h"
#include "models/PageTable.h"
#include "pages/PageTemplate.h"
#include "pages/Utf8Text.h"
#include "ui_ConfigJson.h"
#include "view/ListPageControls.h"
#include "view/ProfileEntries.h"

#include <QCheckBox>
#include <QEvent>

namespace kelsun {

namespace {

// The address is one byte: two hex digits.
constexpr int kAddressDigits = 2;

} // namespace

CConfigJson::CConfigJson(QWidget* parent)
    : ConfigPage(kPageJson, parent), ui_(std::make_unique<Ui::ConfigJson>()), form_(*this) {
    ui_->setupUi(this);
    ApplyPageTemplate(this);
    ui_->editDeviceAddress->setMaxLength(kAddressDigits);
    // Routes the edit's events through eventFilter, which stores the entry on focus loss.
    ui_->editDeviceAddress->installEventFilter(this);
    connect(ui_->comboDeviceIndex, &QComboBox::activated, this, &CConfigJson::OnIndexChosen);
    connect(ui_->buttonWritePage, &QPushButton::clicked, this, &CConfigJson::OnWritePage);
    connect(ui_->buttonReadPage, &QPushButton::clicked, this, &CConfigJson::OnReadPage);
}

CConfigJson::~CConfigJson() = default;

void CConfigJson::AttachRecord(DeviceConfig& record) {
    form_.Attach(record);
}

void CConfigJson::ShowItem(int index) {
    form_.ShowItem(index);
}

void CConfigJson::OnIndexChosen(int index) {
    if (index != form_.ShownIndex()) {
        // Storing must come before ShowItem replaces the controls. With entry 1 shown and 3
        // chosen, a refused address puts the list back to 1 and leaves entry 3 unloaded.
        if (!form_.StoreShownItem()) {
            // Stay on the entry until the address is fixed, rather than drop what was typed.
            RefuseAddress();
            SetComboIndex(DeviceJsonControl::IndexList, form_.ShownIndex());
            return;
        }
        ShowItem(index);
    }
    // Moves last: until here the shown index names the entry that StoreShownItem writes to and
    // that a refusal returns to.
    form_.SetShownIndex(index);
}

void CConfigJson::RefuseAddress() {
    if (message_) {
        message_(FromUtf8(DeviceJsonForm::kAddressRefusal), QStringLiteral("JSON设备"));
    }
}

void CConfigJson::OnWritePage() {
    SendPrepared(PreparePageWrite(form_), message_);
}

bool CConfigJson::StoreShownEdits() {
    if (!form_.StoreShownItem()) {
        RefuseAddress();
        return false;
    }
    return true;
}

void CConfigJson::OnReadPage() {
    if (Requests() != nullptr) {
        Requests()->ReadPage(kReadJson, ComboIndex(DeviceJsonControl::IndexList));
    }
}

void CConfigJson::LoadProfile(const CConfigProfile& profile) {
    if (!form_.Attached()) {
        return;
    }
    LoadDeviceJsonEntries(profile, *form_.Record());
    // Reloads the controls, so that a later store, even a mere focus loss, does not write the old
    // values over the loaded ones.
    ShowItem(ComboIndex(DeviceJsonControl::IndexList));
}

bool CConfigJson::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->editDeviceAddress && event->type() == QEvent::FocusOut) {
        // The result is ignored, so leaving the field with a refused address shows no message;
        // that comes with a change of entry or StoreShownEdits.
        form_.StoreShownItem();
    }
    // Passing the event on lets the edit do its own focus handling as well.
    return ConfigPage::eventFilter(watched, event);
}

} // namespace kelsun
