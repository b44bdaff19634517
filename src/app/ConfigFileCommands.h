#pragma once

#include "device/ConfigCompare.h"
#include "models/DeviceType.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QPushButton;
class QWidget;

namespace kelsun {

class DeviceCommands;
class DeviceConfig;
class PageAccess;
class Prompt;
class TrafficLog;
struct DeviceSession;

// What the configuration-file commands work with; the main window owns all of it.
struct ConfigFileContext {
    QWidget& window;
    DeviceCommands& commands; // runs operations, and is the pages as DeviceView
    DeviceConfig& record;
    const DeviceType& deviceType;
    Prompt& prompt;
    TrafficLog& log;
    std::function<void()> refreshLog;
    std::function<bool()> portOpen;
};

// The 配置文件 menu of the main window: saving what the pages show to a configuration file,
// opening one into the pages (nothing is sent until the technician writes), comparing the pages
// with the device, and the two write-all options: save what the device held before writing, and
// read back after writing to report every field the device does not hold as written. Both
// options are off until the technician turns them on, and are remembered.
class ConfigFileCommands : public QObject {
    Q_OBJECT

public:
    explicit ConfigFileCommands(ConfigFileContext context);

    // Gives the button its menu, and the window the shortcuts Ctrl+S and Ctrl+O.
    void AttachTo(QPushButton& button);

    void Save();
    void Open();
    void Compare();

    bool VerifyAfterWrite() const;
    bool BackupBeforeWrite() const;
    void SetVerifyAfterWrite(bool on);
    void SetBackupBeforeWrite(bool on);
    // Where backups go: a folder of the program's data unless the settings name another.
    QString BackupFolder() const;

    // Write all's steps before and after writing, inside its operation: the backup (false when
    // it failed, and nothing must be written then) and the read-back check (false when it is on
    // and the device does not hold what the pages show, or could not be read back).
    bool BeforeWriteAll(DeviceSession& session);
    bool AfterWriteAll(DeviceSession& session);

private:
    QString LastFolder() const;
    void RememberFolder(const QString& file) const;
    void ShowDifferences(const QString& title, const std::vector<ConfigDifference>& differences);
    void LogStatus(const QString& text);

    ConfigFileContext c_;
    QAction* verifyAction_ = nullptr;
    QAction* backupAction_ = nullptr;
};

} // namespace kelsun
