#include "app/PortReconnect.h"

#include "app/DeviceLine.h"
#include "app/PortPanel.h"
#include "app/WindowSettings.h"

#include <QMenu>
#include <QSettings>
#include <QWidget>

namespace kelsun {

namespace {

constexpr char kAutoReconnectKey[] = "port/autoReconnect";
// Ports given by path (a simulator's or socat's link) and systems without udev events are looked
// for at this pace, well inside the second in which a returning adapter is expected back.
constexpr int kReconnectRetryMs = 400;

} // namespace

PortReconnect::PortReconnect(PortPanel& ports, const DeviceLine& line, std::string settingsFile,
                             std::initializer_list<QWidget*> menuAreas)
    : ports_(ports), line_(line), settingsFile_(std::move(settingsFile)) {
    autoReconnect_ = WindowSettings(settingsFile_)->value(kAutoReconnectKey, true).toBool();
    timer_.setInterval(kReconnectRetryMs);
    connect(&timer_, &QTimer::timeout, this, &PortReconnect::TryReconnect);
    for (QWidget* area : menuAreas) {
        area->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(area, &QWidget::customContextMenuRequested, this,
                [this, area](const QPoint& at) { CreateMenu()->exec(area->mapToGlobal(at)); });
    }
    // The technician's open or close replaces waiting for the lost adapter.
    connect(&ports_, &PortPanel::Toggling, this, &PortReconnect::ForgetLostPort);
    connect(&ports_, &PortPanel::Closed, this, &PortReconnect::OnPortClosed);
    connect(&ports_, &PortPanel::Arrived, this, &PortReconnect::TryReconnect);
}

std::unique_ptr<QMenu> PortReconnect::CreateMenu() {
    auto menu = std::make_unique<QMenu>();
    QAction* reconnect = menu->addAction(QStringLiteral("拔出后自动重连"));
    reconnect->setCheckable(true);
    reconnect->setChecked(autoReconnect_);
    connect(reconnect, &QAction::toggled, this, &PortReconnect::SetAutoReconnect);
    return menu;
}

void PortReconnect::SetAutoReconnect(bool on) {
    autoReconnect_ = on;
    WindowSettings(settingsFile_)->setValue(kAutoReconnectKey, on);
    if (!on) {
        ForgetLostPort();
    }
}

void PortReconnect::OnPortClosed(bool lost) {
    if (lost && autoReconnect_ && !ports_.OpenedIdentity().empty()) {
        lostIdentity_ = ports_.OpenedIdentity();
        timer_.start();
    }
}

void PortReconnect::ForgetLostPort() {
    lostIdentity_.clear();
    timer_.stop();
}

void PortReconnect::TryReconnect() {
    if (lostIdentity_.empty() || ports_.IsOpen()) {
        ForgetLostPort();
        return;
    }
    if (line_.Busy() || !ports_.OpenAgain(lostIdentity_)) {
        return; // the next tick or arrival tries again
    }
    ForgetLostPort();
    emit Reconnected();
}

} // namespace kelsun
