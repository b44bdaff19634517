// A link that survives unplugging: the port whose adapter left is remembered by its identity and
// opened again, with the same line settings, when that adapter (and no other) comes back.
#include "app/KelsunDlg.h"

#include "ui_KelsunDlg.h"

#include <QMenu>
#include <QSettings>

namespace kelsun {

namespace {

constexpr char kAutoReconnectKey[] = "port/autoReconnect";
// Ports given by path (a simulator's or socat's link) and systems without udev events are looked
// for at this pace, well inside the second in which a returning adapter is expected back.
constexpr int kReconnectRetryMs = 400;

} // namespace

std::unique_ptr<QSettings> CKelsunDlg::Settings() const {
    if (services_.settingsFile.empty()) {
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                           QStringLiteral("Kelsun"), QStringLiteral("kelsun"));
    }
    return std::make_unique<QSettings>(QString::fromStdString(services_.settingsFile),
                                       QSettings::IniFormat);
}

void CKelsunDlg::SetUpReconnect() {
    autoReconnect_ = Settings()->value(kAutoReconnectKey, true).toBool();
    reconnectTimer_.setInterval(kReconnectRetryMs);
    connect(&reconnectTimer_, &QTimer::timeout, this, &CKelsunDlg::TryReconnect);
    for (QWidget* area : std::initializer_list<QWidget*>{ui_->comboPort, ui_->buttonOpenPort}) {
        area->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(area, &QWidget::customContextMenuRequested, this,
                [this, area](const QPoint& at) { CreatePortMenu()->exec(area->mapToGlobal(at)); });
    }
}

std::unique_ptr<QMenu> CKelsunDlg::CreatePortMenu() {
    auto menu = std::make_unique<QMenu>();
    QAction* reconnect = menu->addAction(QStringLiteral("拔出后自动重连"));
    reconnect->setCheckable(true);
    reconnect->setChecked(autoReconnect_);
    connect(reconnect, &QAction::toggled, this, &CKelsunDlg::SetAutoReconnect);
    return menu;
}

void CKelsunDlg::SetAutoReconnect(bool on) {
    autoReconnect_ = on;
    Settings()->setValue(kAutoReconnectKey, on);
    if (!on) {
        ForgetLostPort();
    }
}

void CKelsunDlg::RememberLostPort() {
    if (autoReconnect_ && !openedIdentity_.empty()) {
        lostIdentity_ = openedIdentity_;
        reconnectTimer_.start();
    }
}

void CKelsunDlg::ForgetLostPort() {
    lostIdentity_.clear();
    reconnectTimer_.stop();
}

void CKelsunDlg::TryReconnect() {
    if (lostIdentity_.empty() || PortOpen()) {
        ForgetLostPort();
        return;
    }
    if (DeviceBusy() || !portList_.Present(lostIdentity_)) {
        return; // the next tick or arrival tries again
    }
    portList_.Rebuild();
    const int index = portList_.IndexOfIdentity(lostIdentity_);
    if (index < 0) {
        return;
    }
    portList_.Select(index);
    FillPortList();
    const ComboBoxOptions options = ReadComboBoxOptions();
    // A node that has just appeared may not be ready for us yet: no message, the next try.
    if (!channel_->Open(options).Ok()) {
        return;
    }
    ForgetLostPort();
    openedIdentity_ = portList_.SelectedIdentity();
    SetPortState(true);
    ShowPortStatus(options);
    LogStatus("串口已自动重新连接：" + portList_.ShownText());
    commands_.ConnectDevice();
}

void CKelsunDlg::OnPortLost() {
    if (!PortOpen()) {
        return;
    }
    // A running operation finds the port closed at its next transaction and ends there.
    SetPortState(false);
    ui_->labelStatus->setText(QStringLiteral("无设备连接"));
    LogStatus("连接断开");
    LogLine("串口已断开：设备被拔出或不再可用");
    RememberLostPort();
    emit PortClosed(true);
}

} // namespace kelsun
