/*
 * Turns the user's actions on the basic-settings controls into PageRequests calls, dropping an
 * action while Requests() is null, and fills the work-mode list once setupUi has created the
 * widgets.
 */
#include "pages/ConfigBasic.h"

#include "models/PageTable.h"
#include "pages/PageTemplate.h"
#include "pages/TypedTextFilter.h"
#include "pages/Utf8Text.h"
#include "ui_ConfigBasic.h"
#include "view/ProfileKeys.h"

namespace kelsun {

CConfigBasic::CConfigBasic(QWidget* parent)
    : ConfigPage(kPageBasic, parent), ui_(std::make_unique<Ui::ConfigBasic>()) {
    ui_->setupUi(this);
    ApplyPageTemplate(this);
    new TypedTextFilter(*ui_->editDeviceId, &TypedTextFilter::IsDigit);
    new TypedTextFilter(*ui_->editSlaveAddress, &TypedTextFilter::IsDigit);
    // The activated signal comes from a user's choice only, so setting the index from code, as
    // OnInitDialog does, requests no page selection.
    connect(ui_->comboWorkMode, &QComboBox::activated, this, [this] {
        if (PageRequests* requests = Requests()) {
            requests->PageSelection(kSelectionWorkMode);
        }
    });
    connect(ui_->buttonWrite, &QPushButton::clicked, this, [this] {
        if (PageRequests* requests = Requests()) {
            requests->WritePage(kWriteBasic);
        }
    });
    connect(ui_->buttonRead, &QPushButton::clicked, this, [this] {
        if (PageRequests* requests = Requests()) {
            requests->ReadPage(kReadBasic, 0);
        }
    });
    OnInitDialog();
}

CConfigBasic::~CConfigBasic() = default;

void CConfigBasic::OnInitDialog() {
    // Names go in array order into an emptied list, so a row number equals the work-mode value:
    // row 1 is kWorkModeNames[1].
    ui_->comboWorkMode->clear();
    for (std::string_view name : kWorkModeNames) {
        ui_->comboWorkMode->addItem(FromUtf8(name));
    }
    ui_->comboWorkMode->setCurrentIndex(0);
}

void CConfigBasic::LoadProfile(const CConfigProfile& profile) {
    ApplyProfileKeys(*this, profile, ProfileSection::Basic);
}

} // namespace kelsun
