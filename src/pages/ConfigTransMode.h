#pragma once

#include "pages/ConfigPage.h"

namespace kelsun {

// Transparent transfer mode settings.
class CConfigTransMode : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigTransMode(QWidget* parent = nullptr);
};

} // namespace kelsun
