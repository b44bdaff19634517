/*
 * Wires the transparent transfer page: user actions become requests to the main window, and
 * profile values go to the controls through ApplyProfileKeys. Requests() is checked at each
 * action, so without a receiver the action has no effect.
 */
#include "pages/ConfigTransMode.h"

#include "models/PageTable.h"
#include "pages/PageTemplate.h"
#include "ui_ConfigTransMode.h"
#include "view/ProfileKeys.h"

namespace kelsun {

CConfigTransMode::CConfigTransMode(QWidget* parent)
    : ConfigPage(kPageTransMode, parent), ui_(std::make_unique<Ui::ConfigTransMode>()) {
    ui_->setupUi(this);
    ApplyPageTemplate(this);
    // activated fires only for the user's choice, so filling the list from a profile or a device
    // read sends no request from here.
    connect(ui_->comboDownstream, &QComboBox::activated, this, [this] {
        if (PageRequests* requests = Requests()) {
            requests->PageSelection(kSelectionTabSet);
        }
    });
    connect(ui_->buttonWrite, &QPushButton::clicked, this, [this] {
        if (PageRequests* requests = Requests()) {
            requests->WritePage(kWriteTransMode);
        }
    });
    connect(ui_->buttonRead, &QPushButton::clicked, this, [this] {
        if (PageRequests* requests = Requests()) {
            requests->ReadPage(kReadTransMode, 0);
        }
    });
}

CConfigTransMode::~CConfigTransMode() = default;

void CConfigTransMode::LoadProfile(const CConfigProfile& profile) {
    ApplyProfileKeys(*this, profile, ProfileSection::TransMode);
}

} // namespace kelsun
