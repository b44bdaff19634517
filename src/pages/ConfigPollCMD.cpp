#include "pages/ConfigPollCMD.h"

#include "pages/PageTable.h"

namespace kelsun {

CConfigPollCMD::CConfigPollCMD(QWidget* parent) : ConfigPage(kPagePollCmd, parent) {}

} // namespace kelsun
