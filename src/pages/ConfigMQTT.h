#pragma once

#include "pages/ConfigPage.h"

#include <memory>

namespace Ui {
class ConfigMQTT;
}

namespace kelsun {

// MQTT session settings (template 143): client id, login, topics, keep-alive time and clean
// session. The page only holds controls; the main window reads and writes them. The password is
// masked, with a "显示密码" box beside it to show it while the technician checks it.
class CConfigMQTT : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigMQTT(QWidget* parent = nullptr);
    ~CConfigMQTT() override;

    void LoadProfile(const CConfigProfile& profile) override;

private:
    std::unique_ptr<Ui::ConfigMQTT> ui_;
};

} // namespace kelsun
