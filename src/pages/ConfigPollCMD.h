#pragma once

#include "pages/ConfigPage.h"

namespace kelsun {

// Active poll commands: the list of commands the device sends on its own.
class CConfigPollCMD : public ConfigPage {
    Q_OBJECT

public:
    explicit CConfigPollCMD(QWidget* parent = nullptr);
};

} // namespace kelsun
