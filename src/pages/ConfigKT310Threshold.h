#pragma once

#include "pages/ConfigPage.h"

#include <memory>

namespace Ui {
class ConfigKT310Threshold;
}

namespace kelsun {

// KT310-C threshold reporting (template 1085): the switch and the lower and upper limits of
// temperature and humidity, each limit one unsigned byte of the record's header. The page keeps
// the main window's record (which outlives it) and moves values between the record and its
// controls itself.
class CConfigKT310Threshold : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigKT310Threshold(QWidget* parent = nullptr);
    ~CConfigKT310Threshold() override;

    // Keeps the record and shows its threshold fields: the box ticked when either byte of
    // ThresholdSwitch is not 0, each limit byte in decimal.
    void AttachRecord(DeviceConfig& record) override;

    // The write handler (the hidden write button, and the main window's write-all for such a
    // sensor): stores ThresholdSwitch as [0, 1 or 0] and each limit as the low eight bits of its
    // field's decimal value (an empty field is 0; nothing is refused), then asks the main window
    // to write the page. Without a record it stores nothing and asks nothing.
    void WritePage();

private:
    void ShowRecord();

    std::unique_ptr<Ui::ConfigKT310Threshold> ui_;
    DeviceConfig* record_ = nullptr;
};

} // namespace kelsun
