#pragma once

#include "pages/ConfigPage.h"

#include <memory>

namespace Ui {
class ConfigTransMode;
}

namespace kelsun {

// Transparent transfer mode settings (template 1082): upstream format, the items put in front of
// each report, and downstream processing. The page only holds controls; the main window reads and
// writes them. The downstream list tells the main window when the user chooses, as it takes part
// in deciding the tab set; the upstream list does not.
class CConfigTransMode : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigTransMode(QWidget* parent = nullptr);
    ~CConfigTransMode() override;

    void LoadProfile(const CConfigProfile& profile) override;

private:
    std::unique_ptr<Ui::ConfigTransMode> ui_;
};

} // namespace kelsun
