#pragma once

#include "config/ProfileSection.h"

namespace kelsun {

class CConfigProfile;
class PageAccess;
class ProfileValues;

// Applies the section's keys that its page shows in controls (the field table's rows with a
// control), in key order, each as its encoding says: a list index selects that item (none if the
// list has no such item), a box takes 0 as unticked and anything else as ticked, a hex content
// ticks its hex box, a hex flag of 0 shows its content as text (when it is plain text), and any
// other key becomes the edit's text unchanged. A missing key (integer -1, empty text) leaves its
// control as it was, unless the profile reads a configuration file, where a key that is there
// clears its control. Texts are code page 936, as the page's SetText takes them.
void ApplyProfileKeys(PageAccess& page, const CConfigProfile& profile, ProfileSection section);

// The page's values under the section's keys, so that ApplyProfileKeys gives the same controls
// back: list indexes (-1 for none), boxes as 0 or 1, texts as they are, and a content shown as
// text written as hex with its hex mode 0.
void SaveProfileKeys(const PageAccess& page, ProfileValues& values, ProfileSection section);

} // namespace kelsun
