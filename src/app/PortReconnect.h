#pragma once

#include <QObject>
#include <QTimer>

#include <initializer_list>
#include <memory>
#include <string>

class QMenu;
class QWidget;

namespace kelsun {

class DeviceLine;
class PortPanel;

// A link that survives unplugging: the port whose adapter left is remembered by its identity and
// opened again, with the same line settings, when that adapter (and no other) comes back. The
// technician turns it off in the port area's context menu; the choice is remembered.
class PortReconnect : public QObject {
    Q_OBJECT

public:
    // `settingsFile`: the window's remembered choices (WindowSettings). `menuAreas` open the
    // context menu.
    PortReconnect(PortPanel& ports, const DeviceLine& line, std::string settingsFile,
                  std::initializer_list<QWidget*> menuAreas);

    // The port area's context menu (the switch of automatic reconnection), owned by the caller.
    std::unique_ptr<QMenu> CreateMenu();

signals:
    // The lost port is open again.
    void Reconnected();

private:
    void SetAutoReconnect(bool on);
    void OnPortClosed(bool lost);
    void ForgetLostPort();
    void TryReconnect();

    PortPanel& ports_;
    const DeviceLine& line_;
    std::string settingsFile_;
    bool autoReconnect_ = true;
    // Identity of the lost port waited for (empty: none).
    std::string lostIdentity_;
    QTimer timer_;
};

} // namespace kelsun
