#pragma once

#include <QObject>

#include <string>

class QDialog;

namespace kelsun {

class CConfigProfile;
class CLineWindow;
class CWatchDialog;
class DeviceConfig;
class DeviceLine;
class PortPanel;
class Prompt;

// The main window's tool windows, each its child so that it never outlives it: the calculation
// tools (a new one at each opening, given the start-up profile's RV key), the readings chart
// ("监测") and the production line ("产线模式"), one of each, made at their first opening. They
// talk to the device through the window's line and wait their turn on it.
class ToolWindows : public QObject {
    Q_OBJECT

public:
    // `settingsFile`: the window's remembered choices (WindowSettings).
    ToolWindows(QDialog& window, DeviceLine& line, const PortPanel& ports,
                const CConfigProfile& profile, const DeviceConfig& record, Prompt& prompt,
                std::string settingsFile);

    void OpenTool();
    void OpenWatch();
    // Lists the window's ports, leaving out the one the window has open.
    void OpenLine();

    // The line is free: what the tool windows held back may go on (their loop ticks, readings).
    void OnLineFree();
    // The window's port was closed (`lost`: the adapter went away).
    void OnPortClosed(bool lost);
    void CloseTools();

private:
    QDialog& window_;
    DeviceLine& line_;
    const PortPanel& ports_;
    const CConfigProfile& profile_;
    const DeviceConfig& record_;
    Prompt& prompt_;
    std::string settingsFile_;
    CWatchDialog* watchWindow_ = nullptr; // a child, once opened
    CLineWindow* lineWindow_ = nullptr;   // a child, once opened
};

} // namespace kelsun
