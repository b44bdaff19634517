/*
 * Holds the entries and one selected index that refers to them. A rebuild discards both, so a
 * selection that has to survive is remembered as a path and looked up again afterwards. Extra
 * paths are entered first and therefore win over an enumerated port with the same path. Identities
 * find an adapter whose path may have changed: Present asks the system anew, while IndexOfIdentity
 * searches the entries of the last rebuild.
 */
#include "serial/PortList.h"

#include <algorithm>
#include <sys/stat.h>

namespace kelsun {

PortList::PortList(PortEnumerator& enumerator, std::vector<std::string> extraPaths)
    : enumerator_(enumerator), extraPaths_(std::move(extraPaths)) {}

bool PortList::Rebuild() {
    entries_.clear();
    for (const std::string& path : extraPaths_) {
        entries_.push_back({path, path, "link:" + path});
    }
    const auto found = enumerator_.EnumeratePorts();
    if (found) {
        for (const PortEntry& entry : *found) {
            // Paths are compared as text, so a link given as an extra path and the device it leads
            // to are listed as two entries.
            const bool listed =
                std::any_of(entries_.begin(), entries_.end(),
                            [&](const PortEntry& e) { return e.path == entry.path; });
            if (!listed) {
                entries_.push_back(entry);
            }
        }
    }
    selected_ = entries_.empty() ? -1 : 0;
    return found.has_value();
}

PortListChange PortList::OnPortEvent(const PortEvent& event, bool portOpen) {
    if (event.kind == PortEvent::Kind::Removal && portOpen && event.name == ShownText()) {
        return PortListChange::Unchanged;
    }
    // Copied before Rebuild, which clears the entry the path comes from and resets the selection.
    const std::string openPath = portOpen ? SelectedPath() : std::string();
    const bool listed = Rebuild();
    if (!openPath.empty()) {
        const auto open = std::find_if(entries_.begin(), entries_.end(),
                                       [&](const PortEntry& e) { return e.path == openPath; });
        Select(open == entries_.end() ? -1 : static_cast<int>(open - entries_.begin()));
    }
    return listed ? PortListChange::Rebuilt : PortListChange::RebuildFailed;
}

void PortList::Select(int index) {
    // Keeps selected_ either -1 or a valid index, which the accessors rely on when they index
    // entries_ without a range check.
    selected_ = index >= 0 && static_cast<std::size_t>(index) < entries_.size() ? index : -1;
}

std::string PortList::ShownText() const {
    return selected_ >= 0 ? entries_[static_cast<std::size_t>(selected_)].name : std::string();
}

std::string PortList::SelectedPath() const {
    return selected_ >= 0 ? entries_[static_cast<std::size_t>(selected_)].path : std::string();
}

} // namespace kelsun

namespace kelsun {

std::string PortList::SelectedIdentity() const {
    return selected_ >= 0 ? entries_[static_cast<std::size_t>(selected_)].identity : std::string();
}

bool PortList::Present(const std::string& identity) {
    if (identity.empty()) {
        return false;
    }
    for (const std::string& path : extraPaths_) {
        struct stat status {};
        // A match is settled by stat alone and the enumerator is not asked, since it need not know
        // ports given by path.
        if ("link:" + path == identity) {
            return ::stat(path.c_str(), &status) == 0; // follows a link to where it leads now
        }
    }
    const auto found = enumerator_.EnumeratePorts();
    // A failed enumeration counts as not present.
    return found && std::any_of(found->begin(), found->end(),
                                [&](const PortEntry& entry) { return entry.identity == identity; });
}

int PortList::IndexOfIdentity(const std::string& identity) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Several entries may have an empty identity, so an empty one must match none of them.
        // Among equal identities the lowest index wins.
        if (!identity.empty() && entries_[i].identity == identity) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace kelsun
