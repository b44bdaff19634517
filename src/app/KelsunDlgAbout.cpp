// The About box of the main window and where the window looks for its start-up profile.

#include "app/AboutBox.h"
#include "app/KelsunDlg.h"

#include <QSettings>
#include <QStandardPaths>

namespace kelsun {

QStringList CKelsunDlg::ProfileFolders() const {
    return StartupProfileFolders(ProgramFolder(), services_.userAndSystemProfiles);
}

void CKelsunDlg::AttachAbout(const QString& profileFile) {
    AttachAboutBox(*this, [this, profileFile] {
        return AboutFacts{
            profileFile,
            ProfileFolders(),
            Settings()->fileName(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        };
    });
}

} // namespace kelsun
