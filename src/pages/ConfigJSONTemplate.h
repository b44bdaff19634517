#pragma once

#include "pages/ConfigPage.h"

namespace kelsun {

// JSON templates: how register values become JSON fields.
class CConfigJSONTemplate : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigJSONTemplate(QWidget* parent = nullptr);
};

} // namespace kelsun
