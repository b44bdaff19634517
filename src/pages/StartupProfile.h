#pragma once

#include "models/PageTable.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string>

namespace kelsun {

class CConfigProfile;
class ConfigPage;
class PageRequests;

// What the start-up profile leaves for the main window to do.
struct StartupProfile {
    // "ToolButton" held 3962: show the Tools button.
    bool showTools = false;
    // "WorkMode" was present: the work-mode list's selection after it was applied (-1 when the
    // value named no work mode). The work-mode notice has already been sent.
    std::optional<int> workMode;
    // A status line for the log (UTF-8) when the file was there but refused: larger than
    // CConfigProfile::kMaxFileBytes, it was not read and the pages start without it. Empty
    // otherwise.
    std::string status;
    // The file that was read (or refused as too large); empty when no folder had one.
    QString file;
};

// The folders "default.ini" is looked for in, in order, the first file found winning: the
// program's folder; then, with `userAndSystem`, the user's configuration folder
// (~/.config/Kelsun on Linux, through QStandardPaths) and, on Linux, /etc/kelsun, so that an
// installed program finds a profile its user or the administrator put there.
QStringList StartupProfileFolders(const QString& programFolder, bool userAndSystem);

// The path of "default.ini" in the first of `folders` that holds one; empty when none does.
QString FindStartupProfile(const QStringList& folders);

// Loads the start-up profile "default.ini", the first found in `folders` (FindStartupProfile),
// into the pages, once, after the pages were created and the record attached:
//   1. points `profile` at the file (the path goes to the INI reader in the local 8-bit encoding,
//      as file names do), which reads it once, the [Tools] keys included; a file larger than
//      CConfigProfile::kMaxFileBytes is not read, the pages are loaded as without a file and the
//      result carries the status line that says so;
//   2. runs LoadProfile of the Basic, Network, MQTT, transfer mode, poll command, JSON device and
//      JSON template pages, in that order;
//   3. if "WorkMode" (section Basic) is present, selects it in the Basic page's work-mode list and
//      sends `requests` the work-mode notice with the list's selection, as the user's choice would;
//   4. reads "ToolButton" (section Basic).
// A missing file or key changes nothing and shows nothing. `pages` is the page table by page
// index; the caller then recomputes the tab set and shows the Tools button when asked.
StartupProfile LoadStartupProfile(CConfigProfile& profile,
                                  const std::array<ConfigPage*, kPageCount>& pages,
                                  PageRequests& requests, const QStringList& folders);

} // namespace kelsun
