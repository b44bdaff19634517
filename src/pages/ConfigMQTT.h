#pragma once

#include "pages/ConfigPage.h"

namespace kelsun {

// MQTT settings: broker login and topics.
class CConfigMQTT : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigMQTT(QWidget* parent = nullptr);
};

} // namespace kelsun
