#include "pages/ConfigTransMode.h"

#include "pages/PageTable.h"

namespace kelsun {

CConfigTransMode::CConfigTransMode(QWidget* parent) : ConfigPage(kPageTransMode, parent) {}

} // namespace kelsun
