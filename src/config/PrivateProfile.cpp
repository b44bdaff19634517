/*
 * Parses INI text in one forward pass. ForEachLine splits the text into section and key events,
 * and its two users differ only in their callbacks: the constructor stores the requested values by
 * position, while SectionKeyNames collects the names found in one section. Both carry the current
 * section from one event to the next, so events must arrive in file order.
 */
#include "config/PrivateProfile.h"

#include "common/AsciiText.h"

namespace kelsun {

namespace {
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::string_view StripQuotes(std::string_view value) {
    // Two characters are the minimum, so a lone quote is not taken as both ends of a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// "[name]" gives the name; a section line missing its "]" still starts a section, named by the
// rest of the line.
std::string_view SectionName(std::string_view line) {
    // Without a "]" find gives npos, and substr then takes the whole rest of the line.
    line.remove_prefix(1);
    return TrimAsciiBlanks(line.substr(0, line.find(']')));
}

// Position of `name` in `names`, or kNone.
template <typename Names> std::size_t Find(const Names& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (EqualsIgnoringAsciiCase(names[i], name)) {
            return i;
        }
    }
    return kNone;
}

// Calls onSection(name) for each section line and onKey(key, rawValue) for each key line, after
// a UTF-8 byte order mark, skipping comments and lines without "=".
template <typename OnSection, typename OnKey>
void ForEachLine(std::string_view text, OnSection onSection, OnKey onKey) {
    // Left in place, the mark would hide the "[" of a section on the first line.
    if (text.starts_with(kUtf8ByteOrderMark)) {
        text.remove_prefix(kUtf8ByteOrderMark.size());
    }
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = TrimAsciiBlanks(text.substr(0, end));
        // The last line may lack a line feed; npos + 1 would wrap to 0, remove nothing and loop
        // forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            onSection(SectionName(line));
            continue;
        }
        if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
            onKey(TrimAsciiBlanks(line.substr(0, equals)), line.substr(equals + 1));
        }
    }
}
} // namespace

PrivateProfile::PrivateProfile(std::string_view text,
                               std::span<const ProfileSectionKeys> sections) {
    values_.resize(sections.size());
    std::vector<std::string_view> sectionNames;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        values_[i].resize(sections[i].keys.size());
        sectionNames.push_back(sections[i].name);
    }
    std::vector<bool> seen(sections.size(), false);
    std::size_t current = kNone;
    ForEachLine(
        text,
        [&](std::string_view name) {
            // A later section of a name already seen is never searched.
            current = Find(sectionNames, name);
            // Repeated and unknown names both leave kNone, so the keys below them are dropped
            // instead of being credited to the section before.
            if (current != kNone && seen[current]) {
                current = kNone;
            } else if (current != kNone) {
                seen[current] = true;
            }
        },
        [&](std::string_view keyName, std::string_view value) {
            if (current == kNone) {
                return;
            }
            const std::size_t key = Find(sections[current].keys, keyName);
            // An empty value counts as found: after "Key=", a later "Key=1" is ignored.
            if (key != kNone && !values_[current][key]) {
                // Trimming comes first so that the quotes are at the ends; blanks inside them
                // survive. The copy lets the values outlive the text.
                values_[current][key] = std::string(StripQuotes(TrimAsciiBlanks(value)));
            }
        });
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the text, then the section in it.
std::vector<std::string> SectionKeyNames(std::string_view text, std::string_view section) {
    std::vector<std::string> names;
    bool inSection = false;
    bool seen = false;
    ForEachLine(
        text,
        [&](std::string_view name) {
            // This must read `seen` before the next line updates it, or even the first matching
            // section would be passed over.
            inSection = !seen && EqualsIgnoringAsciiCase(name, section);
            seen = seen || inSection;
        },
        [&](std::string_view keyName, std::string_view /*value*/) {
            if (inSection) {
                names.emplace_back(keyName);
            }
        });
    return names;
}

// The view points into this object's own string, so it must not outlive the profile.
std::optional<std::string_view> PrivateProfile::Value(std::size_t section, std::size_t key) const {
    if (section >= values_.size() || key >= values_[section].size() || !values_[section][key]) {
        return std::nullopt;
    }
    return *values_[section][key];
}

} // namespace kelsun
