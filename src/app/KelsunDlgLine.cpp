// The production line ("产线模式"): opened from the 配置文件 menu, listing this window's ports and
// leaving out the one this window has open.
#include "app/KelsunDlg.h"
#include "app/LineWindow.h"

#include "ui_KelsunDlg.h"

#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

#include <utility>

namespace kelsun {

void CKelsunDlg::AttachLineWindow() {
    QMenu* menu = ui_->buttonConfigFile->menu();
    menu->addSeparator();
    menu->addAction(QStringLiteral("产线模式…"), this, &CKelsunDlg::OpenLineWindow);
}

void CKelsunDlg::OpenLineWindow() {
    if (lineWindow_ == nullptr) {
        LineEnvironment environment;
        environment.makePort = [](const std::string&) { return MakeSystemSerialPort(); };
        environment.hostName = QSysInfo::machineHostName().toStdString();
        LineWindowLink link;
        link.prompt = &prompt_;
        link.ports = [this] { return portList_.Entries(); };
        link.portInUse = [this] { return PortOpen() ? portList_.SelectedPath() : std::string(); };
        link.settings = [this] { return Settings(); };
        link.startLine = EngineStarter(std::move(environment));
        link.defaultRecordPlace =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                .filePath(QStringLiteral("records.sqlite"));
        // A child: it never outlives this window, whose closing stops the line.
        lineWindow_ = new CLineWindow(std::move(link), this);
        connect(this, &CKelsunDlg::PortClosed, lineWindow_, &CLineWindow::RefreshPorts);
        connect(this, &QDialog::finished, lineWindow_, &CLineWindow::Stop);
    }
    lineWindow_->RefreshPorts();
    lineWindow_->show();
    lineWindow_->raise();
    lineWindow_->activateWindow();
}

} // namespace kelsun
