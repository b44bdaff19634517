#include "pages/ConfigNetwork.h"

#include "pages/PageTable.h"

namespace kelsun {

CConfigNetwork::CConfigNetwork(QWidget* parent) : ConfigPage(kPageNetwork, parent) {}

} // namespace kelsun
