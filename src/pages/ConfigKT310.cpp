#include "pages/ConfigKT310.h"

#include "pages/PageTable.h"

namespace kelsun {

CConfigKT310::CConfigKT310(QWidget* parent) : ConfigPage(kPageKt310, parent) {}

} // namespace kelsun
