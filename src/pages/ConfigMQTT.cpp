#include "pages/ConfigMQTT.h"

#include "pages/PageTable.h"

namespace kelsun {

CConfigMQTT::CConfigMQTT(QWidget* parent) : ConfigPage(kPageMqtt, parent) {}

} // namespace kelsun
