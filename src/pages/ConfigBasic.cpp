#include "pages/ConfigBasic.h"

#include "pages/PageTable.h"

namespace kelsun {

CConfigBasic::CConfigBasic(QWidget* parent) : ConfigPage(kPageBasic, parent) {}

} // namespace kelsun
