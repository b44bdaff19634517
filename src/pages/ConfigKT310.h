#pragma once

#include "pages/ConfigPage.h"

namespace kelsun {

// KT310-C sensor reporting format.
class CConfigKT310 : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigKT310(QWidget* parent = nullptr);
};

} // namespace kelsun
