#pragma once

#include "pages/ConfigPage.h"
#include "pages/PageMessage.h"
#include "view/Kt310Form.h"

#include <memory>

namespace Ui {
class ConfigKT310Threshold;
}

namespace kelsun {

// KT310-C threshold reporting (template 1085): the switch and the lower and upper limits of
// temperature and humidity, each limit one byte of the record's header (temperatures in two's
// complement, -128..127; humidity 0..100). The page keeps the main window's record (which
// outlives it) and moves values between the record and its controls itself.
class CConfigKT310Threshold : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigKT310Threshold(QWidget* parent = nullptr);
    ~CConfigKT310Threshold() override;

    // Where the page's message boxes go (a limit out of range); see PageMessage.
    void SetMessage(PageMessage message) { message_ = std::move(message); }

    // Keeps the record and shows its threshold fields: the box ticked when either byte of
    // ThresholdSwitch is not 0, each limit byte in decimal (temperatures signed).
    void AttachRecord(DeviceConfig& record) override;

    // The hidden write button: stores ThresholdSwitch as [0, 1 or 0] and each limit as its byte,
    // then asks the main window to write the page (write all prepares the same write from the
    // form). A limit its byte cannot hold, an empty one or a sign without digits is refused with a
    // message naming it, and nothing is stored or asked. Without a record it stores nothing and
    // asks nothing.
    void WritePage();
    // Checks and stores the limits into the record as a write would, without writing; false when
    // refused (the page has said why). Nothing to store before a sensor was attached.
    bool StoreShownEdits();

    Kt310ThresholdForm& Form() { return form_; }

private:
    std::unique_ptr<Ui::ConfigKT310Threshold> ui_;
    Kt310ThresholdForm form_;
    PageMessage message_;
};

} // namespace kelsun
