#include "pages/ConfigJSONTemplate.h"

#include "pages/PageTable.h"

namespace kelsun {

CConfigJSONTemplate::CConfigJSONTemplate(QWidget* parent) : ConfigPage(kPageJsonTemplate, parent) {}

} // namespace kelsun
