#pragma once

#include "config/ProfileSection.h"

#include <cstddef>
#include <limits>
#include <span>

namespace kelsun {

class CConfigProfile;
class PageAccess;
class ProfileValues;

// How one profile key reaches a page control.
enum class ProfileKeyKind {
    Text,       // a non-empty text becomes the edit's text, unchanged
    Index,      // a present integer selects that index in the list (none if it has no such item)
    Check,      // a present integer sets the box: 0 unticked, anything else ticked; empty unticks
    HexContent, // a non-empty text ticks the field's hex box, then becomes the field's text
    HexMode,    // 0 shows the field's hex content as text (when it is plain text), else nothing
};

struct ProfileKeyBinding {
    std::size_t key; // position in the section's key table (ProfileSection.h)
    ProfileKeyKind kind;
    int control;
    int hexBox = 0; // HexContent and HexMode only
    // Text kinds: at most this many bytes arrive, and never more than the profile reads.
    std::size_t maxTextLength = std::numeric_limits<std::size_t>::max();
};

// Applies the section's keys to the page in table order; a missing key (integer -1, empty text)
// leaves its control as it was, unless the profile reads a configuration file, where a key that
// is there clears its control. Texts are code page 936, as the page's SetText takes them.
void ApplyProfileKeys(PageAccess& page, const CConfigProfile& profile, ProfileSection section,
                      std::span<const ProfileKeyBinding> bindings);

// The page's values under the section's keys, so that ApplyProfileKeys gives the same controls
// back: list indexes (-1 for none), boxes as 0 or 1, texts as they are, and a content shown as
// text written as hex with its hex mode 0.
void SaveProfileKeys(const PageAccess& page, ProfileValues& values, ProfileSection section,
                     std::span<const ProfileKeyBinding> bindings);

} // namespace kelsun
