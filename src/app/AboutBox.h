#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace kelsun {

// What the About box tells besides the version and the license: where the program's files are.
struct AboutFacts {
    QString profileFile;        // the default.ini read at start-up; empty when none was found
    QStringList profileFolders; // where it was looked for, in order
    QString settingsFile;       // the window's remembered choices
    QString dataFolder;         // backups before writing, unless the settings name another
};

// The About box's text above the notice: program, version, license, then the files.
QString AboutText(const AboutFacts& facts);

// The third-party notice as the program carries it (the file NOTICE of the source tree).
QString ThirdPartyNotice();

// Opens the About box from the window's own context menu (a right click on the window where no
// control has a menu of its own) and from F1, leaving every control of the window as it is.
// `facts` is asked each time the box opens.
void AttachAboutBox(QWidget& window, std::function<AboutFacts()> facts);

} // namespace kelsun
