#pragma once

#include "view/PageAccess.h"

#include <map>

namespace kelsun {

// A page held in a few maps: what device operations and tests need of a page without a widget.
// Every control id exists (a list with nothing selected, an empty text, an unticked box, a
// visible control) until set.
class MapPageAccess : public PageAccess {
public:
    int ComboIndex(int controlId) const override;
    void SetComboIndex(int controlId, int index) override;
    GbkText Text(int controlId) const override;
    void SetText(int controlId, const GbkText& text) override;
    bool Checked(int controlId) const override;
    void SetChecked(int controlId, bool checked) override;
    void SetControlVisible(int controlId, bool visible) override;
    bool ControlVisible(int controlId) const override;

private:
    std::map<int, int> combos_;
    std::map<int, GbkText> texts_;
    std::map<int, bool> checks_;
    std::map<int, bool> visible_;
};

} // namespace kelsun
