#pragma once

#include "config/ProfileSection.h"

#include <cstddef>
#include <span>

namespace kelsun {

class CConfigProfile;
class PageAccess;

// How one profile key reaches a page control.
enum class ProfileKeyKind {
    Text,       // a non-empty text becomes the edit's text, unchanged
    Index,      // a present integer selects that index in the list (none if it has no such item)
    Check,      // a present integer sets the box: 0 unticked, anything else ticked
    HexContent, // a non-empty text ticks the field's hex box, then becomes the field's text
};

struct ProfileKeyBinding {
    std::size_t key; // position in the section's key table (ProfileSection.h)
    ProfileKeyKind kind;
    int control;
    int hexBox = 0;                 // HexContent only
    std::size_t maxTextLength = 99; // text kinds: at most this many bytes arrive
};

// Applies the section's keys to the page in table order; a missing key (integer -1, empty text)
// leaves its control as it was. Texts are code page 936, as the page's SetText takes them.
void ApplyProfileKeys(PageAccess& page, const CConfigProfile& profile, ProfileSection section,
                      std::span<const ProfileKeyBinding> bindings);

} // namespace kelsun
