#include "pages/ConfigMQTT.h"

#include "pages/PageTemplate.h"
#include "pages/TypedTextFilter.h"
#include "ui_ConfigMQTT.h"
#include "view/PageTable.h"
#include "view/ProfileKeys.h"

namespace kelsun {

namespace {

// The MQTT section, in load order.
constexpr std::array<ProfileKeyBinding, 7> kMqttKeys{{
    {0, ProfileKeyKind::Text, 1048},  // Client_ID
    {1, ProfileKeyKind::Text, 1049},  // User
    {2, ProfileKeyKind::Text, 1050},  // Password
    {3, ProfileKeyKind::Text, 1051},  // Publish_Topic
    {4, ProfileKeyKind::Text, 1052},  // Subscribe_Topic
    {5, ProfileKeyKind::Text, 1053},  // Keep_Alive_Time
    {6, ProfileKeyKind::Index, 1047}, // Clear_Session
}};
static_assert(kMqttKeys.size() == kMqttProfileKeys.size());

} // namespace

CConfigMQTT::CConfigMQTT(QWidget* parent)
    : ConfigPage(kPageMqtt, parent), ui_(std::make_unique<Ui::ConfigMQTT>()) {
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
    ApplyProfileKeys(*this, profile, ProfileSection::MQTT, kMqttKeys);
}

} // namespace kelsun
