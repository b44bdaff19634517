/*
 * Wires the MQTT page's controls and turns its two buttons into requests; nothing is exchanged
 * with a device here. Each click asks Requests() afresh, so a click before SetRequests has been
 * called does nothing. Profile values come in through ApplyProfileKeys, which is given the page
 * itself as the access to its controls.
 */
#include "pages/ConfigMQTT.h"

#include "models/PageTable.h"
#include "pages/PageTemplate.h"
#include "pages/TypedTextFilter.h"
#include "ui_ConfigMQTT.h"
#include "view/ProfileKeys.h"

namespace kelsun {

CConfigMQTT::CConfigMQTT(QWidget* parent)
    : ConfigPage(kPageMqtt, parent), ui_(std::make_unique<Ui::ConfigMQTT>()) {
    // The controls exist only after setupUi, so the template, the filter and the connections must
    // follow it.
    ui_->setupUi(this);
    ApplyPageTemplate(this);
    new TypedTextFilter(*ui_->editKeepAlive, &TypedTextFilter::IsDigit);
    // A broker password on screen is read over the technician's shoulder: masked unless asked for.
    ui_->editPassword->setEchoMode(QLineEdit::Password);
    connect(ui_->checkShowPassword, &QCheckBox::toggled, this, [this](bool shown) {
        ui_->editPassword->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(ui_->buttonWrite, &QPushButton::clicked, this, [this] {
        if (PageRequests* requests = Requests()) {
            requests->WritePage(kWriteMqtt);
        }
    });
    connect(ui_->buttonRead, &QPushButton::clicked, this, [this] {
        if (PageRequests* requests = Requests()) {
            requests->ReadPage(kReadMqtt, 0);
        }
    });
}

CConfigMQTT::~CConfigMQTT() = default;

void CConfigMQTT::LoadProfile(const CConfigProfile& profile) {
    ApplyProfileKeys(*this, profile, ProfileSection::MQTT);
}

} // namespace kelsun
