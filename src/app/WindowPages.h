#pragma once

#include "app/DeviceCommands.h"
#include "models/PageTable.h"
#include "pages/ConfigBasic.h"
#include "pages/ConfigJSONTemplate.h"
#include "pages/ConfigJson.h"
#include "pages/ConfigKT310.h"
#include "pages/ConfigKT310Threshold.h"
#include "pages/ConfigMQTT.h"
#include "pages/ConfigNetwork.h"
#include "pages/ConfigPollCMD.h"
#include "pages/ConfigTransMode.h"

#include <array>

namespace kelsun {

class DeviceConfig;
class PageRequests;
class PageTabControl;
class Prompt;

// The nine configuration pages of the main window, made in the order of construction.
class WindowPages {
public:
    WindowPages() = default;
    WindowPages(const WindowPages&) = delete;
    WindowPages& operator=(const WindowPages&) = delete;

    // Puts the pages into the tab control, sends their requests to `requests` and their messages
    // to `prompt`, and gives the list pages the record.
    void Attach(PageRequests& requests, PageTabControl& tabs, Prompt& prompt, DeviceConfig& record);

    // By page index.
    const std::array<ConfigPage*, kPageCount>& ByIndex() const { return byIndex_; }
    ConfigPage& Page(int pageIndex) const;
    DevicePages ForCommands();

private:
    CConfigBasic basic_;
    CConfigNetwork network_;
    CConfigMQTT mqtt_;
    CConfigPollCMD pollCmd_;
    CConfigJson json_;
    CConfigJSONTemplate jsonTemplate_;
    CConfigTransMode transMode_;
    CConfigKT310 kt310_;
    CConfigKT310Threshold kt310Threshold_;
    const std::array<ConfigPage*, kPageCount> byIndex_ = {
        &basic_, &network_,      &mqtt_,  &transMode_,     &pollCmd_,
        &json_,  &jsonTemplate_, &kt310_, &kt310Threshold_};
};

} // namespace kelsun
