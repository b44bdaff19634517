#include "pages/ConfigTransMode.h"

#include "pages/PageTemplate.h"
#include "ui_ConfigTransMode.h"
#include "view/PageTable.h"
#include "view/ProfileKeys.h"

namespace kelsun {

namespace {

// The TransMode section, in load order.
constexpr std::array<ProfileKeyBinding, 5> kTransModeKeys{{
    {0, ProfileKeyKind::Index, 1043}, // UpDataFormat
    {1, ProfileKeyKind::Check, 1092}, // UpDataTimeStamp
    {2, ProfileKeyKind::Check, 1093}, // UpDataDevID
    {3, ProfileKeyKind::Check, 1094}, // UpDataFWVer
    {4, ProfileKeyKind::Index, 1042}, // DownDataProcess
}};
static_assert(kTransModeKeys.size() == kTransModeProfileKeys.size());

} // namespace

CConfigTransMode::CConfigTransMode(QWidget* parent)
    : ConfigPage(kPageTransMode, parent), ui_(std::make_unique<Ui::ConfigTransMode>()) {
    ui_->setupUi(this);
    ApplyPageTemplate(this);
    connect(ui_->comboDownstream, &QComboBox::activated, this, [this](int index) {
        if (PageRequests* requests = Requests()) {
            requests->PageSelection(kSelectionTabSet, index);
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
    ApplyProfileKeys(*this, profile, ProfileSection::TransMode, kTransModeKeys);
}

} // namespace kelsun
