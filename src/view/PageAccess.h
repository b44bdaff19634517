#pragma once

#include "common/GbkText.h"

namespace kelsun {

// What device operations may do with a page: read and set what its controls hold, addressed by
// the control ids of the page's dialog template. Texts are GBK, as the device and the profile
// carry them. Operations never see a widget, so tests fake a page with a
// few maps.
//
// A control id that the page does not have reads as "nothing" (combo -1, empty text, unchecked)
// and ignores writes.
class PageAccess {
public:
    virtual ~PageAccess() = default;

    // Selected index of a list, -1 when nothing is selected.
    virtual int ComboIndex(int controlId) const = 0;
    // Selects the item (-1 clears the selection; an index past the items clears it too).
    // Setting a list this way notifies nobody, as only the user's choice does.
    virtual void SetComboIndex(int controlId, int index) = 0;

    virtual GbkText Text(int controlId) const = 0;
    // Setting a text counts as a change of it: the page reacts as to typing.
    virtual void SetText(int controlId, const GbkText& text) = 0;

    virtual bool Checked(int controlId) const = 0;
    virtual void SetChecked(int controlId, bool checked) = 0;

    virtual void SetControlVisible(int controlId, bool visible) = 0;
    virtual bool ControlVisible(int controlId) const = 0;
};

} // namespace kelsun
