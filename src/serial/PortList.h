#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "serial/PortEnumerator.h"

namespace kelsun {

// Message box text when the system cannot list its ports (UTF-8).
inline constexpr std::string_view kPortListFailedMessage = "获取系统设备列表失败";

// What a hot-plug event did to the list.
enum class PortListChange : std::uint8_t {
    Unchanged,
    Rebuilt,       // refill the port list and show the selection
    RebuildFailed, // as Rebuilt, and show kPortListFailedMessage
};

// The port list of the main window as a plain model, with its rebuild rules.
//
// Entries: the extra ports given by path (pseudo-terminals of a simulator, socat or
// network-bridge links; their name is their path) first, in the order given, then the
// ports the enumerator finds, in its order, leaving out a path already listed.
// The list grows as needed; there is no cap on the number of ports.
//
// Threads: GUI thread only.
class PortList {
public:
    explicit PortList(PortEnumerator& enumerator, std::vector<std::string> extraPaths = {});

    // Lists the ports again and selects index 0 (-1 when the list is empty). False when
    // the enumeration failed: the list then holds the extra ports alone.
    bool Rebuild();

    // The rules for a port arriving or leaving, given whether a port is open (then the
    // selected entry is the open port):
    // - the removal of the open port changes nothing, so its entry stays (it stays open;
    //   the user closes it);
    // - every other arrival or removal rebuilds the list. With no port open the selection
    //   moves to index 0; with a port open it stays on the open port's entry (found by its
    //   path), so that reopening with new line settings opens the same adapter, and
    //   selects nothing when that entry is no longer listed.
    PortListChange OnPortEvent(const PortEvent& event, bool portOpen);

    const std::vector<PortEntry>& Entries() const { return entries_; }
    int SelectedIndex() const { return selected_; }
    // The user's choice; an index outside the list selects nothing (-1).
    void Select(int index);
    // The selected entry's name, empty when nothing is selected.
    std::string ShownText() const;
    // The selected entry's path, empty when nothing is selected.
    std::string SelectedPath() const;
    // The selected entry's PortEntry::identity, empty when nothing is selected.
    std::string SelectedIdentity() const;

    // Whether the port with `identity` (not empty) is present now: listed by the enumerator,
    // or, for a port given by path, its path leads to a device. Leaves the list as it is.
    bool Present(const std::string& identity);
    // Index of the entry with `identity` (not empty), -1 when none has it.
    int IndexOfIdentity(const std::string& identity) const;

private:
    PortEnumerator& enumerator_;
    std::vector<std::string> extraPaths_;
    std::vector<PortEntry> entries_;
    int selected_ = -1;
};

} // namespace kelsun
