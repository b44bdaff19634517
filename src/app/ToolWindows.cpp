#include "app/ToolWindows.h"

#include "app/DeviceLine.h"
#include "app/LineWindow.h"
#include "app/PortPanel.h"
#include "app/ToolDialog.h"
#include "app/WatchDialog.h"
#include "app/WindowSettings.h"
#include "common/GbkText.h"
#include "config/ConfigProfile.h"
#include "config/DeviceConfig.h"
#include "serial/SystemSerial.h"
#include "view/ConfigFields.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

#include <utility>

namespace kelsun {

ToolWindows::ToolWindows(QDialog& window, DeviceLine& line, const PortPanel& ports,
                         const CConfigProfile& profile, const DeviceConfig& record, Prompt& prompt,
                         std::string settingsFile)
    : window_(window), line_(line), ports_(ports), profile_(profile), record_(record),
      prompt_(prompt), settingsFile_(std::move(settingsFile)) {}

void ToolWindows::OpenTool() {
    ToolWindowLink link{
        [this](std::span<const std::uint8_t> frame) { return line_.SendRaw(frame); },
        [this] { return line_.Busy(); }};
    const GbkText key = profile_.ReadText(ProfileSection::Tools, ToolsKey::RvKey);
    const GbkText constant = profile_.ReadText(ProfileSection::Tools, ToolsKey::RvCounterConstant);
    // Both are hex digits, ASCII in code page 936; anything else is refused without being shown.
    RvKeyLoad rv = ReadRvKeySettings({key.Bytes(), constant.Bytes()});
    auto* tool = new CToolDialog(std::move(link), std::move(rv), &window_);
    tool->show();
}

void ToolWindows::OpenWatch() {
    if (watchWindow_ == nullptr) {
        WatchWindowLink link{
            [this] { return line_.Open(); },
            [this] { return line_.Busy(); },
            [this](std::chrono::system_clock::time_point time, const std::stop_token& stop) {
                // The product is asked for at each reading, so a change in the record is followed
                // while the window stays open.
                return line_.ReadReading(record_.GetProduct(), time, stop);
            },
            [this] { return record_.GetProduct(); },
        };
        watchWindow_ = new CWatchDialog(std::move(link), &window_);
        // Connected only on creation; outside this branch, each further opening would add another
        // connection.
        connect(&window_, &QDialog::finished, watchWindow_, &QDialog::close);
    }
    watchWindow_->show();
    watchWindow_->raise();
    watchWindow_->activateWindow();
}

void ToolWindows::OpenLine() {
    if (lineWindow_ == nullptr) {
        LineEnvironment environment;
        environment.makePort = [](const std::string&) { return MakeSystemSerialPort(); };
        environment.hostName = QSysInfo::machineHostName().toStdString();
        LineWindowLink link;
        link.prompt = &prompt_;
        link.ports = [this] { return ports_.Entries(); };
        link.portInUse = [this] { return ports_.PathInUse(); };
        link.settings = [this] { return WindowSettings(settingsFile_); };
        // The environment is moved away here, so its fields must be filled in before this line.
        link.startLine = EngineStarter(std::move(environment));
        link.defaultRecordPlace =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                .filePath(QStringLiteral("records.sqlite"));
        // The window's closing stops the line.
        lineWindow_ = new CLineWindow(std::move(link), &window_);
        connect(&window_, &QDialog::finished, lineWindow_, &CLineWindow::Stop);
    }
    // Done at each opening, because ports may have come or gone since the window was last shown.
    lineWindow_->RefreshPorts();
    lineWindow_->show();
    lineWindow_->raise();
    lineWindow_->activateWindow();
}

void ToolWindows::OnLineFree() {
    for (CToolDialog* tool : window_.findChildren<CToolDialog*>(Qt::FindDirectChildrenOnly)) {
        // Each dialog checks the device again before it runs, so one that finds it busy keeps its
        // tick for the next call.
        tool->RunHeldBackTick();
    }
    if (watchWindow_ != nullptr) {
        watchWindow_->OnLineFree();
    }
}

void ToolWindows::OnPortClosed(bool lost) {
    if (watchWindow_ != nullptr) {
        watchWindow_->OnPortClosed(lost);
    }
    if (lineWindow_ != nullptr) {
        lineWindow_->RefreshPorts();
    }
}

void ToolWindows::CloseTools() {
    for (CToolDialog* tool : window_.findChildren<CToolDialog*>(Qt::FindDirectChildrenOnly)) {
        // Closing a shown dialog only schedules its deletion, so the remaining pointers in the
        // list stay valid during the loop.
        tool->close();
    }
}

} // namespace kelsun
