#pragma once

#include "pages/ConfigPage.h"

namespace kelsun {

// Basic settings: device id, work mode, slave address and serial parameters of the device port.
class CConfigBasic : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigBasic(QWidget* parent = nullptr);
};

} // namespace kelsun
