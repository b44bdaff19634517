#include "config/PrivateProfile.h"

#include "common/AsciiText.h"

#include <fstream>

namespace kelsun {

namespace {
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string_view StripQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// "[name]" gives the name; a section line missing its "]" still starts a section, named by the
// rest of the line.
std::string_view SectionName(std::string_view line) {
    line.remove_prefix(1);
    return TrimAsciiBlanks(line.substr(0, line.find(']')));
}
} // namespace

// Section before key, as in every profile file and reader.
// NOLINTBEGIN(bugprone-easily-swappable-parameters)
std::optional<std::string> ReadPrivateProfileValue(const std::string& path,
                                                   std::string_view section, std::string_view key) {
    // NOLINTEND(bugprone-easily-swappable-parameters)
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    bool inSection = false;
    bool firstLine = true;
    std::string buffer;
    while (std::getline(file, buffer)) {
        std::string_view line = buffer;
        if (firstLine && line.starts_with(kUtf8ByteOrderMark)) {
            line.remove_prefix(kUtf8ByteOrderMark.size());
        }
        firstLine = false;
        line = TrimAsciiBlanks(line);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            if (inSection) {
                break; // a later section of the same name is never searched
            }
            inSection = EqualsIgnoringAsciiCase(SectionName(line), section);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos) {
            continue;
        }
        if (EqualsIgnoringAsciiCase(TrimAsciiBlanks(line.substr(0, equals)), key)) {
            return std::string(StripQuotes(TrimAsciiBlanks(line.substr(equals + 1))));
        }
    }
    return std::nullopt;
}

} // namespace kelsun
