/*
 * Moves a device configuration between the window's pages, configuration files and the device, and
 * guards a write of all pages with an optional backup before and check after. Pages and device are
 * each turned into a snapshot of values; saving writes the pages' snapshot as text, while
 * comparing and verifying set it against the device's. Opening a file goes the other way: it is
 * read into a profile, checked as a whole, then loaded into the pages without writing to the
 * device. BeforeWriteAll and AfterWriteAll belong around the write and share its session; their
 * two switches live in QSettings, mirrored by menu actions.
 */
#include "app/ConfigFileCommands.h"

#include "app/DeviceCommands.h"
#include "app/DifferencesDialog.h"
#include "app/Prompt.h"
#include "app/WholeFile.h"
#include "config/ConfigProfile.h"
#include "device/BackupName.h"
#include "device/ConfigCompare.h"
#include "device/ConfigFile.h"
#include "device/DeviceSession.h"
#include "device/DeviceSnapshot.h"
#include "models/ModelTable.h"
#include "models/PageTable.h"
#include "monitor/MonitorTexts.h"
#include "monitor/TrafficLog.h"
#include "pages/GbkText.h"
#include "pages/Utf8Text.h"
#include "view/ConfigFields.h"
#include "view/ConfigFileCheck.h"
#include "view/MqttControls.h"
#include "view/PageAccess.h"

#include <QAction>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>

namespace kelsun {

namespace {

const QString kFilter = QStringLiteral("配置文件 (*.ini);;所有文件 (*)");
// Names under which QSettings keeps the choices. If one is changed, the value stored under the old
// name is no longer found and the default applies again.
const QString kLastFolderKey = QStringLiteral("configFiles/lastFolder");
const QString kVerifyKey = QStringLiteral("writeAll/verify");
const QString kBackupKey = QStringLiteral("writeAll/backup");
const QString kBackupFolderKey = QStringLiteral("writeAll/backupFolder");

// What a configuration-file key allows, as the window says it.
QString AllowedText(const ConfigField& field) {
    const QString limit = QString::number(field.limit);
    switch (field.encoding) {
    case FieldEncoding::ListIndex:
        // For a list the limit is the number of entries, so the highest index is one less: a limit
        // of 8 reads "0-7". The limit of a Number is itself allowed.
        return QStringLiteral("列表序号 0-%1").arg(field.limit - 1);
    case FieldEncoding::Number:
        return QStringLiteral("整数 %1-%2").arg(field.minimum).arg(field.limit);
    case FieldEncoding::Ipv4:
        return QStringLiteral("IPv4地址（四个 0-255 的数，以点分隔）");
    case FieldEncoding::Text:
        return QStringLiteral("最多 %1 字节的文本，不含NUL").arg(limit);
    case FieldEncoding::HexContent:
        return QStringLiteral("偶数个十六进制数字，最多 %1 字节").arg(limit);
    case FieldEncoding::HexBytes:
        return field.exact ? QStringLiteral("偶数个十六进制数字，正好 %1 字节").arg(limit)
                           : QStringLiteral("偶数个十六进制数字，1-%1 字节").arg(limit);
    case FieldEncoding::Check:
        return QStringLiteral("0 或 1（空值表示不勾选）");
    case FieldEncoding::HexFlag:
        return QStringLiteral("0 或 1");
    case FieldEncoding::DeviceId:
        return QStringLiteral("正好 %1 位十六进制数字，或空").arg(limit);
    // These encodings have no range to state and give an empty text. Naming them instead of using
    // a default lets the compiler warn when a new encoding is not handled here.
    case FieldEncoding::Info:
    case FieldEncoding::StartUp:
        break;
    }
    return {};
}

// What the problem's key allows: its field's values, or what its page writes.
QString AllowedText(const FieldProblem& problem) {
    // Without an entry fault the value broke its field's own rule; with one, the field may accept
    // the value but the page would refuse or alter it, so the page is named instead.
    if (!problem.entry) {
        return AllowedText(problem.field);
    }
    const EntryFault& fault = *problem.entry;
    const QString page = QString::fromUtf8(TabCaptions.at(static_cast<std::size_t>(fault.page)));
    // A refusal text takes precedence; the byte position and written value below describe a page
    // that accepts the value but would write it back differently.
    if (!fault.refusal.empty()) {
        return QStringLiteral("%1页能写入的值（该页拒绝此值：%2）")
            .arg(page, QString::fromStdString(fault.refusal));
    }
    // Two hex digits, padded with zero: a written byte of 10 shows as "0A". The position is stored
    // from 0 and shown from 1, so byte 0 is called the first.
    const QString written = QStringLiteral("%1").arg(fault.written, 2, 16, QLatin1Char('0'));
    return QStringLiteral("%1页能原样写回的值（该页会把第 %2 字节写成 %3）")
        .arg(page)
        .arg(fault.byte + 1)
        .arg(written.toUpper());
}

// One line per value: the key, the value as the file holds it, and what the key allows.
QString ProblemLines(const std::vector<FieldProblem>& problems) {
    QStringList lines;
    for (const FieldProblem& problem : problems) {
        // Both texts go into one arg call, which replaces the markers in a single pass. With
        // chained calls, a value from the file that contains "%2" would itself be filled in.
        lines << QStringLiteral("%1：应为%2")
                     .arg(FromGbk(KeyAndValue(problem)), AllowedText(problem));
    }
    return lines.join(QStringLiteral("\r\n"));
}

// "[MQTT] Client_ID, User", one line per section.
QStringList KeyLines(const std::vector<ConfigKey>& keys) {
    QStringList lines;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Looks just at the key before, so the keys of a section must stand together; a section
        // that comes up again later gets a second line. The test for i > 0 also ensures that
        // lines.back() has a line to extend.
        const bool sameSection = i > 0 && keys[i].section == keys[i - 1].section;
        if (sameSection) {
            lines.back() +=
                QStringLiteral(", ") +
                QString::fromStdString(std::string(ConfigKeyName(keys[i].section, keys[i].key)));
        } else {
            lines << QString::fromStdString(KeyText(keys[i]));
        }
    }
    return lines;
}

// Local time on the 24-hour clock, with no time zone in the text.
std::string SavedAt() {
    return QDateTime::currentDateTime()
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
        .toStdString();
}

} // namespace

ConfigFileCommands::ConfigFileCommands(ConfigFileContext context) : c_(std::move(context)) {}

void ConfigFileCommands::AttachTo(QPushButton& button) {
    // The button owns the menu through this parent; setMenu alone would not take ownership.
    auto* menu = new QMenu(&button);
    QAction* save = menu->addAction(QStringLiteral("保存配置…"), this, &ConfigFileCommands::Save);
    save->setShortcut(QKeySequence::Save);
    QAction* open = menu->addAction(QStringLiteral("打开配置…"), this, &ConfigFileCommands::Open);
    open->setShortcut(QKeySequence::Open);
    menu->addAction(QStringLiteral("与设备比较"), this, &ConfigFileCommands::Compare);
    menu->addSeparator();
    verifyAction_ = menu->addAction(QStringLiteral("写设备配置后读回校验"));
    verifyAction_->setCheckable(true);
    // Set before the signal is connected, so showing the stored choice does not write it back to
    // the settings.
    verifyAction_->setChecked(VerifyAfterWrite());
    connect(verifyAction_, &QAction::toggled, this, &ConfigFileCommands::SetVerifyAfterWrite);
    backupAction_ = menu->addAction(QStringLiteral("写设备配置前备份设备原配置"));
    backupAction_->setCheckable(true);
    backupAction_->setChecked(BackupBeforeWrite());
    connect(backupAction_, &QAction::toggled, this, &ConfigFileCommands::SetBackupBeforeWrite);
    button.setMenu(menu);
    // The shortcuts work wherever the focus is in the window, not only while the menu is open.
    c_.window.addAction(save);
    c_.window.addAction(open);
}

bool ConfigFileCommands::VerifyAfterWrite() const {
    return QSettings().value(kVerifyKey, false).toBool();
}

bool ConfigFileCommands::BackupBeforeWrite() const {
    return QSettings().value(kBackupKey, false).toBool();
}

void ConfigFileCommands::SetVerifyAfterWrite(bool on) {
    QSettings().setValue(kVerifyKey, on);
    // Keeps the menu in step when the setting is changed from elsewhere; the null test covers a
    // call with no menu attached. setChecked emits toggled just when the state changes, so the
    // slot calling itself through the signal ends after one round.
    if (verifyAction_ != nullptr) {
        verifyAction_->setChecked(on);
    }
}

void ConfigFileCommands::SetBackupBeforeWrite(bool on) {
    QSettings().setValue(kBackupKey, on);
    if (backupAction_ != nullptr) {
        backupAction_->setChecked(on);
    }
}

QString ConfigFileCommands::BackupFolder() const {
    // Used when the key is absent from the settings. The folder need not exist yet: BeforeWriteAll
    // creates it.
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                             QStringLiteral("/backups");
    return QSettings().value(kBackupFolderKey, fallback).toString();
}

QString ConfigFileCommands::LastFolder() const {
    return QSettings().value(kLastFolderKey, QDir::homePath()).toString();
}

void ConfigFileCommands::RememberFolder(const QString& file) const {
    QSettings().setValue(kLastFolderKey, QFileInfo(file).absolutePath());
}

void ConfigFileCommands::LogStatus(const QString& text) {
    c_.log.LogStatus(text.toStdString());
    c_.refreshLog();
}

void ConfigFileCommands::Save() {
    if (c_.commands.Running()) {
        return;
    }
    // The password is left out unless three things hold: the page has one, the model's files have
    // an MQTT section, and the user agrees. The question appears once the first two are met, and
    // cancelling it still saves the file, without the password.
    PasswordInFile password = PasswordInFile::LeftOut;
    const bool hasPassword = !c_.commands.Page(kPageMqtt).Text(MqttControl::PasswordEdit).Empty();
    const auto sections = ModelOf(c_.deviceType).fileSections;
    const bool savesMqtt =
        std::find(sections.begin(), sections.end(), ProfileSection::MQTT) != sections.end();
    if (hasPassword && savesMqtt &&
        c_.prompt.Confirm(
            QStringLiteral("MQTT密码将以明文写入配置文件，任何能读到该文件的人都能看到。"
                           "\r\n\r\n确定：包含密码\r\n取消：不包含密码（载入时保留界面上的密码）"),
            QStringLiteral("保存配置"))) {
        password = PasswordInFile::Included;
    }
    const QString path =
        c_.prompt.ChooseFileToSave(QStringLiteral("保存配置"), LastFolder(), kFilter);
    if (path.isEmpty()) {
        return;
    }
    // Taken after the dialogs, so the file gets the pages as they stand now. A refused page ends
    // the save before the chosen file is touched.
    PagesSnapshot snapshot = SnapshotPages(c_.commands, c_.record, c_.deviceType, password);
    if (snapshot.refusedPage) {
        c_.prompt.Message(
            QStringLiteral("\"%1\"页的内容有误，配置未保存").arg(FromUtf8(*snapshot.refusedPage)),
            QStringLiteral("保存配置"));
        return;
    }
    AddDeviceSection(snapshot.values, c_.commands.State(), SavedAt());
    // Checked after the device section is added, so that its values are covered too, and before
    // writing, so an existing file stays as it was.
    if (const auto unstorable = UnstorableValues(snapshot.values); !unstorable.empty()) {
        c_.prompt.Message(
            QStringLiteral("以下内容含NUL或换行，配置文件无法保存，配置未保存：\r\n%1")
                .arg(ProblemLines(unstorable)),
            QStringLiteral("保存配置"));
        return;
    }
    // A file holding the password in plain text is written for its owner alone; without it the
    // usual shared access is enough.
    const QString error = WriteWholeFile(
        path, snapshot.values.Text(),
        password == PasswordInFile::Included ? FileAccess::OwnerOnly : FileAccess::Shared);
    if (!error.isEmpty()) {
        c_.prompt.Message(QStringLiteral("无法保存配置文件 %1：%2").arg(path, error),
                          QStringLiteral("保存配置"));
        return;
    }
    RememberFolder(path);
    LogStatus(QStringLiteral("配置已保存：%1").arg(QDir::toNativeSeparators(path)));
}

void ConfigFileCommands::Open() {
    if (c_.commands.Running()) {
        return;
    }
    const QString path =
        c_.prompt.ChooseFileToOpen(QStringLiteral("打开配置"), LastFolder(), kFilter);
    if (path.isEmpty()) {
        return;
    }
    // A profile of its own, separate from the start-up one. The configuration file rules must be
    // set before SetPath, which already reads the file.
    CConfigProfile profile{ProfileSections()};
    profile.UseConfigFileRules();
    switch (profile.SetPath(QFile::encodeName(path).toStdString())) {
    case ProfileLoad::Loaded:
        break;
    case ProfileLoad::Missing:
        c_.prompt.Message(QStringLiteral("无法读取配置文件 %1").arg(path),
                          QStringLiteral("打开配置"));
        return;
    case ProfileLoad::TooLarge:
        c_.prompt.Message(
            QStringLiteral("配置文件 %1 大于 1 MiB，不是本程序保存的配置，未载入").arg(path),
            QStringLiteral("打开配置"));
        return;
    }
    // Remembered as soon as the file could be read, even if its values are rejected below, so the
    // next dialog opens where the user was looking.
    RememberFolder(path);
    // Before a device is identified its firmware is unknown: the file is judged on the one it was
    // saved from, whose pages wrote it.
    const std::uint8_t firmware =
        c_.deviceType == DeviceType::None ? SavedFirmware(profile) : c_.record.GetFirmware();
    // All or nothing: a single value out of range keeps the whole file out, so the pages are not
    // left half loaded. The log keeps the same list that the message box shows.
    if (const auto problems = CheckFileFor(profile, c_.deviceType, firmware); !problems.empty()) {
        const QString message = QStringLiteral("配置文件 %1 有 %2 项的值超出范围，未载入：\r\n%3")
                                    .arg(QDir::toNativeSeparators(path))
                                    .arg(problems.size())
                                    .arg(ProblemLines(problems));
        LogStatus(message);
        c_.prompt.Message(message, QStringLiteral("打开配置"));
        return;
    }
    if (!NamesModel(profile)) {
        LogStatus(QStringLiteral("配置文件未注明型号（旧版本保存），未检查型号"));
    }
    // A different model is a question, not an error. Declining leaves the pages unchanged and logs
    // both models.
    if (const auto mismatch = FindModelMismatch(profile, c_.deviceType)) {
        const QString question =
            QStringLiteral("配置文件保存自 %1，当前设备为 %2。\r\n\r\n仍要载入吗？")
                .arg(FromGbk(mismatch->saved), FromGbk(mismatch->shown));
        if (!c_.prompt.Confirm(question, QStringLiteral("打开配置"))) {
            LogStatus(QStringLiteral("配置文件保存自 %1，当前设备为 %2，未载入")
                          .arg(FromGbk(mismatch->saved), FromGbk(mismatch->shown)));
            return;
        }
    }
    LoadProfileIntoPages(profile, c_.commands, c_.record, c_.deviceType);
    LogStatus(QStringLiteral("已载入配置：%1（写设备配置后才会写入设备）")
                  .arg(QDir::toNativeSeparators(path)));
    // Asked after loading, when the pages already hold the file's values; the keys named here are
    // in the file but a write would skip them.
    for (const QString& keys :
         KeyLines(KeysNotWritten(profile, c_.commands, c_.record, c_.deviceType))) {
        LogStatus(QStringLiteral("设备当前不使用，不会写入：%1").arg(keys));
    }
}

void ConfigFileCommands::Compare() {
    if (!c_.portOpen()) {
        c_.log.LogStatus(kPortNotOpenStatus);
        c_.refreshLog();
        return;
    }
    c_.commands.Run(QStringLiteral("与设备比较"), [this](DeviceSession& session) {
        // The screen is captured before the device is read, so the comparison uses the pages as
        // they were at the start. The password is included so that a differing one shows up; this
        // snapshot is not written to a file.
        const PagesSnapshot screen =
            SnapshotPages(c_.commands, c_.record, c_.deviceType, PasswordInFile::Included);
        if (screen.refusedPage) {
            return;
        }
        const DeviceSnapshot device = ReadDeviceSnapshot(session.operation, c_.record, SavedAt());
        if (!device.complete) {
            // A stop asked for by the session also leaves the snapshot incomplete, but is not
            // logged as a failure.
            if (!session.StopRequested()) {
                LogStatus(QStringLiteral("比较失败：未能读全设备配置"));
            }
            return;
        }
        const auto differences = CompareConfigs(screen.values, device.values, c_.deviceType);
        if (differences.empty()) {
            LogStatus(QStringLiteral("与设备比较：没有差异"));
            c_.prompt.Message(QStringLiteral("界面与设备的配置没有差异"),
                              QStringLiteral("与设备比较"));
            return;
        }
        LogStatus(QStringLiteral("与设备比较：%1 项不同").arg(differences.size()));
        ShowDifferences(QStringLiteral("与设备比较"), differences);
    });
}

// Returns true when the write may go ahead: the backup is switched off or has been saved. An
// incomplete read or a failed save gives false, since the old configuration could not be restored
// from such a backup.
bool ConfigFileCommands::BeforeWriteAll(DeviceSession& session) {
    if (!BackupBeforeWrite()) {
        return true;
    }
    const DeviceSnapshot device = ReadDeviceSnapshot(session.operation, c_.record, SavedAt());
    if (!device.complete) {
        if (!session.StopRequested()) {
            LogStatus(QStringLiteral("备份失败：未能读全设备配置，未写入设备"));
        }
        return false;
    }
    const QString folder = BackupFolder();
    QDir().mkpath(folder);
    const QDateTime now = QDateTime::currentDateTime();
    // std::tm counts years from 1900 and months from 0, so March 2025 is stored as 125 and 2. All
    // six fields come from the one `now`, so they agree even at a change of day; the remaining
    // fields stay zero.
    std::tm localTime{};
    localTime.tm_year = now.date().year() - 1900;
    localTime.tm_mon = now.date().month() - 1;
    localTime.tm_mday = now.date().day();
    localTime.tm_hour = now.time().hour();
    localTime.tm_min = now.time().minute();
    localTime.tm_sec = now.time().second();
    QString error;
    // The callback tries one file name and reports separately whether it was taken, so that
    // another can be tried instead of overwriting an earlier backup. `error` is set anew by each
    // try and afterwards belongs to the last one.
    const BackupSaved saved =
        SaveBackupUnderFreeName(device.serialNumber, localTime, [&](const std::string& fileName) {
            bool nameTaken = false;
            error = WriteNewOwnerFile(QDir(folder).filePath(QString::fromStdString(fileName)),
                                      device.values.Text(), nameTaken);
            return NewFileResult{error.toStdString(), nameTaken};
        });
    const QString path = QDir(folder).filePath(QString::fromStdString(saved.fileName));
    if (saved.allNamesTaken || !error.isEmpty()) {
        LogStatus(QStringLiteral("备份失败：%1 %2，未写入设备").arg(path, error));
        return false;
    }
    LogStatus(QStringLiteral("设备原配置已备份：%1").arg(QDir::toNativeSeparators(path)));
    return true;
}

// Returns true when checking is switched off or the device holds what the screen shows; an ended
// session, an incomplete read or any difference gives false.
bool ConfigFileCommands::AfterWriteAll(DeviceSession& session) {
    if (!VerifyAfterWrite()) {
        return true;
    }
    if (session.Ended()) {
        return false;
    }
    PagesSnapshot screen =
        SnapshotPages(c_.commands, c_.record, c_.deviceType, PasswordInFile::Included);
    // Pages that this session did not write may rightly differ from the device, so they are taken
    // out before the comparison and do not count as mismatches.
    LeaveOutUnwrittenPages(screen.values, session);
    const DeviceSnapshot device = ReadDeviceSnapshot(session.operation, c_.record, SavedAt());
    if (screen.refusedPage || !device.complete) {
        if (!session.StopRequested()) {
            LogStatus(QStringLiteral("校验失败：未能读回设备配置"));
        }
        return false;
    }
    const auto differences = CompareConfigs(screen.values, device.values, c_.deviceType);
    if (differences.empty()) {
        LogStatus(QStringLiteral("校验通过：设备保存的配置与界面一致"));
        return true;
    }
    for (const ConfigDifference& d : differences) {
        // Page and field names are UTF-8 but the two values are GBK, hence the different
        // conversions.
        LogStatus(QStringLiteral("校验不一致：%1 %2 界面=%3 设备=%4")
                      .arg(FromUtf8(d.page), FromUtf8(d.field), FromGbk(d.onScreen),
                           FromGbk(d.inDevice)));
    }
    ShowDifferences(QStringLiteral("写入后校验"), differences);
    return false;
}

void ConfigFileCommands::ShowDifferences(const QString& title,
                                         const std::vector<ConfigDifference>& differences) {
    // The window is the dialog's parent and so owns it. show returns at once, unlike exec, so the
    // caller carries on while the dialog is open.
    auto* dialog = new DifferencesDialog(title, differences, &c_.window);
    dialog->show();
}

} // namespace kelsun
