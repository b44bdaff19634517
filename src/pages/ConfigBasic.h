#pragma once

#include "pages/ConfigPage.h"

#include <array>
#include <memory>
#include <string_view>

namespace Ui {
class ConfigBasic;
}

namespace kelsun {

// Basic settings (template 137): device id, work mode, slave address and serial parameters of the
// device port. The page only holds controls: the main window reads the device into them and
// writes them back. It fills the work-mode list itself, selecting "配置模式".
class CConfigBasic : public ConfigPage {
    Q_OBJECT

public:
    // Work-mode names by work-mode value; the second and third are also the captions of the tabs
    // the work mode brings into view.
    static constexpr std::array<std::string_view, 3> kWorkModeNames = {"配置模式", "透传模式",
                                                                       "主动指令"};

    explicit CConfigBasic(QWidget* parent = nullptr);
    ~CConfigBasic() override;

    // Slave address, device id and the serial-parameter indexes from the Basic section. The work
    // mode is not taken here: the start-up profile loader selects it once every page has loaded.
    void LoadProfile(const CConfigProfile& profile) override;

private:
    void OnInitDialog();

    std::unique_ptr<Ui::ConfigBasic> ui_;
};

} // namespace kelsun
