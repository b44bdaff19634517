#include "pages/ConfigKT310Threshold.h"

#include "pages/PageTable.h"

namespace kelsun {

CConfigKT310Threshold::CConfigKT310Threshold(QWidget* parent)
    : ConfigPage(kPageKt310Threshold, parent) {}

} // namespace kelsun
