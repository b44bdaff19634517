#pragma once

#include "pages/ConfigPage.h"

namespace kelsun {

// JSON reporting of the attached Modbus devices.
class CConfigJson : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigJson(QWidget* parent = nullptr);
};

} // namespace kelsun
