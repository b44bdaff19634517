#include "cli/RecordPlace.h"

#include "records/RecordStore.h"

#include <cstdlib>
#include <filesystem>

namespace kelsun {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMasked = "****";

// QStandardPaths' AppDataLocation for the window's application name, without Qt.
fs::path DataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME");
        data != nullptr && fs::path(data).is_absolute()) {
        return fs::path(data) / "kelsun";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".local" / "share" / "kelsun";
    }
    return {};
}

// Masks the value of every "password=" parameter from `from` on.
void MaskPasswordParameters(std::string& text, std::size_t from) {
    constexpr std::string_view kKey = "password=";
    for (std::size_t at = text.find(kKey, from); at != std::string::npos;
         at = text.find(kKey, at)) {
        const bool wholeKey = at > 0 && (text[at - 1] == '?' || text[at - 1] == '&');
        at += kKey.size();
        if (wholeKey) {
            const std::size_t end = std::min(text.find('&', at), text.size());
            text.replace(at, end - at, kMasked);
            at += kMasked.size();
        }
    }
}

} // namespace

RecordPlace ChooseRecordPlace(const std::string& given) {
    if (!given.empty()) {
        return {given, {}};
    }
    const fs::path folder = DataFolder();
    if (folder.empty()) {
        return {{}, "no data folder for the records (HOME is not set): name one with --db"};
    }
    return {(folder / "records.sqlite").string(), {}};
}

std::string ShownRecordPlace(const std::string& where) {
    if (!IsPostgresConnection(where)) {
        return where;
    }
    std::string shown = where;
    const std::size_t authority = shown.find("://") + 3;
    // The user part ends at the last '@': a password holding an unescaped '/' or '?' is masked
    // whole rather than shown in part.
    if (const std::size_t at = shown.rfind('@'); at != std::string::npos && at > authority) {
        if (const std::size_t colon = shown.find(':', authority); colon < at) {
            shown.replace(colon + 1, at - colon - 1, kMasked);
        }
    }
    MaskPasswordParameters(shown, authority);
    return shown;
}

} // namespace kelsun
