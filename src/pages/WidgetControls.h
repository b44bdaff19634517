#pragma once

#include "view/PageAccess.h"

#include <functional>

class QWidget;

namespace kelsun {

// PageAccess over widgets found by their template id: what a page's controls, or the main
// window's own, hold for the device operations. Texts cross as GBK.
class WidgetControls : public PageAccess {
public:
    using Lookup = std::function<QWidget*(int controlId)>;
    // `visibleWithin` is the window against which visibility is judged: a control counts as
    // shown when it would be shown with that window, whether or not the window itself is.
    WidgetControls(Lookup lookup, const QWidget& visibleWithin)
        : lookup_(std::move(lookup)), visibleWithin_(visibleWithin) {}

    int ComboIndex(int controlId) const override;
    void SetComboIndex(int controlId, int index) override;
    GbkText Text(int controlId) const override;
    void SetText(int controlId, const GbkText& text) override;
    bool Checked(int controlId) const override;
    void SetChecked(int controlId, bool checked) override;
    void SetControlVisible(int controlId, bool visible) override;
    bool ControlVisible(int controlId) const override;

private:
    Lookup lookup_;
    const QWidget& visibleWithin_;
};

} // namespace kelsun
