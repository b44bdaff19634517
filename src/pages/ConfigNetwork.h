#pragma once

#include "pages/ConfigPage.h"

namespace kelsun {

// Network and server settings: protocol, server address, heartbeat and registration packets.
class CConfigNetwork : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigNetwork(QWidget* parent = nullptr);
};

} // namespace kelsun
