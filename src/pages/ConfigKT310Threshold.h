#pragma once

#include "pages/ConfigPage.h"

namespace kelsun {

// KT310-C sensor threshold reporting.
class CConfigKT310Threshold : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigKT310Threshold(QWidget* parent = nullptr);
};

} // namespace kelsun
