#include "pages/ConfigJson.h"

#include "pages/PageTable.h"

namespace kelsun {

CConfigJson::CConfigJson(QWidget* parent) : ConfigPage(kPageJson, parent) {}

} // namespace kelsun
