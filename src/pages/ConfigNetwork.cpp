#include "pages/ConfigNetwork.h"

#include "common/HexText.h"
#include "models/PageTable.h"
#include "pages/GbkText.h"
#include "pages/PageTemplate.h"
#include "pages/TypedTextFilter.h"
#include "ui_ConfigNetwork.h"
#include "view/ProfileKeys.h"

namespace kelsun {

namespace {

bool IsIpAddressCharacter(QChar c) {
    return TypedTextFilter::IsDigit(c) || c == u'.';
}

} // namespace

CConfigNetwork::CConfigNetwork(QWidget* parent)
    : ConfigPage(kPageNetwork, parent), ui_(std::make_unique<Ui::ConfigNetwork>()) {
    ui_->setupUi(this);
    ApplyPageTemplate(this);
    new TypedTextFilter(*ui_->editServerPort, &TypedTextFilter::IsDigit);
    new TypedTextFilter(*ui_->editHeartbeatPeriod, &TypedTextFilter::IsDigit);
    new TypedTextFilter(*ui_->editServerIp, &IsIpAddressCharacter);

    // Each content field keeps to hex digits exactly while its box is ticked, however the box
    // came to be ticked (a click, the profile, the main window after a device read).
    const std::pair<QLineEdit*, QCheckBox*> contents[] = {
        {ui_->editRegistrationContent, ui_->checkRegistrationHex},
        {ui_->editHeartbeatContent, ui_->checkHeartbeatHex},
    };
    for (const auto& [edit, box] : contents) {
        auto* filter = new TypedTextFilter(*edit, &TypedTextFilter::IsHexDigit);
        filter->SetActive(box->isChecked());
        connect(box, &QCheckBox::toggled, filter, &TypedTextFilter::SetActive);
        connect(box, &QCheckBox::clicked, this,
                [edit = edit, box = box] { ConvertContent(*edit, *box); });
    }

    for (QComboBox* list : {ui_->comboProtocol, ui_->comboHeartbeatResponse}) {
        connect(list, &QComboBox::activated, this, [this] {
            if (PageRequests* requests = Requests()) {
                requests->PageSelection(kSelectionTabSet);
            }
        });
    }
    connect(ui_->buttonWrite, &QPushButton::clicked, this, [this] {
        if (PageRequests* requests = Requests()) {
            requests->WritePage(kWriteNetwork);
        }
    });
    connect(ui_->buttonRead, &QPushButton::clicked, this, [this] {
        if (PageRequests* requests = Requests()) {
            requests->ReadPage(kReadNetwork, 0);
        }
    });
    OnInitDialog();
}

CConfigNetwork::~CConfigNetwork() = default;

void CConfigNetwork::OnInitDialog() {
    ui_->checkHeartbeatHex->setChecked(true);
    ui_->checkRegistrationHex->setChecked(true);
}

void CConfigNetwork::ConvertContent(QLineEdit& edit, QCheckBox& box) {
    const std::string text = ToGbk(edit.text());
    if (box.isChecked()) {
        edit.setText(FromGbk(AsciiToHexText(text)));
        return;
    }
    const std::string plain = HexTextToAscii(text);
    const QString shown = FromGbk(plain);
    if (ToGbk(shown) != plain) {
        // Shown as text these bytes would come back different, and the next write would send
        // that: keep the exact bytes in hex form.
        box.setChecked(true);
        return;
    }
    edit.setText(shown);
}

void CConfigNetwork::LoadProfile(const CConfigProfile& profile) {
    ApplyProfileKeys(*this, profile, ProfileSection::Network);
}

} // namespace kelsun
