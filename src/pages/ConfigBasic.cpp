#include "pages/ConfigBasic.h"

#include "pages/PageTemplate.h"
#include "pages/TypedTextFilter.h"
#include "ui_ConfigBasic.h"
#include "view/PageTable.h"
#include "view/ProfileKeys.h"

namespace kelsun {

namespace {

// The Basic section's keys that this page takes, in load order. WorkMode and ToolButton are the
// start-up loader's.
constexpr std::array<ProfileKeyBinding, 6> kBasicKeys{{
    {0, ProfileKeyKind::Text, 1062},  // Modbus_Slave_Address
    {1, ProfileKeyKind::Text, 1064},  // Device_ID
    {2, ProfileKeyKind::Index, 1007}, // Protocol_BaudRate
    {3, ProfileKeyKind::Index, 1008}, // Protocol_DataBits
    {4, ProfileKeyKind::Index, 1009}, // Protocol_StopBits
    {5, ProfileKeyKind::Index, 1010}, // Protocol_ParityCheck
}};
static_assert(kBasicKeys.size() + 2 == kBasicProfileKeys.size());

} // namespace

CConfigBasic::CConfigBasic(QWidget* parent)
    : ConfigPage(kPageBasic, parent), ui_(std::make_unique<Ui::ConfigBasic>()) {
    ui_->setupUi(this);
    ApplyPageTemplate(this);
    new TypedTextFilter(*ui_->editDeviceId, &TypedTextFilter::IsDigit);
    new TypedTextFilter(*ui_->editSlaveAddress, &TypedTextFilter::IsDigit);
    connect(ui_->comboWorkMode, &QComboBox::activated, this, [this](int index) {
        if (PageRequests* requests = Requests()) {
            requests->PageSelection(kSelectionWorkMode, index);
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
    ui_->comboWorkMode->clear();
    for (std::string_view name : kWorkModeNames) {
        ui_->comboWorkMode->addItem(QString::fromUtf8(name.data(), std::ssize(name)));
    }
    ui_->comboWorkMode->setCurrentIndex(0);
}

void CConfigBasic::LoadProfile(const CConfigProfile& profile) {
    ApplyProfileKeys(*this, profile, ProfileSection::Basic, kBasicKeys);
}

} // namespace kelsun
