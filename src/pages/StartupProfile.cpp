#include "pages/StartupProfile.h"

#include "config/ConfigProfile.h"
#include "pages/ConfigPage.h"
#include "view/BasicControls.h"
#include "view/ConfigFields.h"
#include "view/PageRequests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kelsun {

namespace {

constexpr const char* kProfileName = "default.ini";
// The status line for a profile too large to load.
constexpr const char* kProfileTooLargeStatus = "default.ini 大于 1 MiB，未载入，各页保持初始内容";
static_assert(CConfigProfile::kMaxFileBytes == std::size_t{1024} * 1024,
              "the status line names the bound");

// The value of "ToolButton" that shows the Tools button.
constexpr std::int32_t kToolButtonEnabled = 3962;

// The pages that take profile keys, in load order.
constexpr std::array<PageIndex, 7> kLoadOrder = {
    kPageBasic,       kPageNetwork, kPageMqtt,         kPageTransMode,
    kPagePollCommand, kPageJson,    kPageJsonTemplate,
};

} // namespace

QStringList StartupProfileFolders(const QString& programFolder, bool userAndSystem) {
    QStringList folders{programFolder};
    if (userAndSystem) {
        folders << QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                       .filePath(QStringLiteral("Kelsun"));
#ifndef Q_OS_WIN
        folders << QStringLiteral("/etc/kelsun");
#endif
    }
    return folders;
}

QString FindStartupProfile(const QStringList& folders) {
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder).filePath(QString::fromLatin1(kProfileName)));
        if (file.isFile()) {
            return file.absoluteFilePath();
        }
    }
    return {};
}

StartupProfile LoadStartupProfile(CConfigProfile& profile,
                                  const std::array<ConfigPage*, kPageCount>& pages,
                                  PageRequests& requests, const QStringList& folders) {
    const QString file = FindStartupProfile(folders);
    // Without a file the profile points at the first folder's, which is missing: every key then
    // reads as missing and leaves its field as it is.
    const QString path =
        file.isEmpty() ? QDir(folders.value(0)).filePath(QString::fromLatin1(kProfileName)) : file;
    const ProfileLoad load = profile.SetPath(QFile::encodeName(path).toStdString());

    for (PageIndex page : kLoadOrder) {
        pages.at(page)->LoadProfile(profile);
    }

    StartupProfile result;
    result.file = file;
    if (load == ProfileLoad::TooLarge) {
        result.status = kProfileTooLargeStatus;
    }
    if (const std::int32_t workMode = profile.ReadInt(ProfileSection::Basic, kWorkModeKey);
        workMode != CConfigProfile::kMissing) {
        ConfigPage& basic = *pages.at(kPageBasic);
        basic.SetComboIndex(BasicControl::WorkModeList, workMode);
        result.workMode = basic.ComboIndex(BasicControl::WorkModeList);
        requests.PageSelection(kSelectionWorkMode);
    }
    result.showTools = profile.ReadInt(ProfileSection::Basic, kToolButtonKey) == kToolButtonEnabled;
    return result;
}

} // namespace kelsun
