#include "view/TabSelectionsFromPages.h"

#include "view/BasicControls.h"
#include "view/ListPageControls.h"
#include "view/NetworkControls.h"
#include "view/PageAccess.h"
#include "view/PageTable.h"
#include "view/TransModeControls.h"

namespace kelsun {

TabSelections TabSelectionsFromPages(std::uint8_t deviceType,
                                     const std::function<PageAccess&(int pageIndex)>& page) {
    TabSelections selections;
    selections.deviceType = deviceType;
    selections.workMode = page(kPageBasic).ComboIndex(BasicControl::WorkModeList);
    selections.networkProtocol = page(kPageNetwork).ComboIndex(NetworkControl::ProtocolList);
    selections.heartbeatResponse =
        page(kPageNetwork).ComboIndex(NetworkControl::HeartbeatResponseList);
    selections.transDownstream = page(kPageTransMode).ComboIndex(TransModeControl::DownstreamList);
    selections.pollReportFormat =
        page(kPagePollCmd).ComboIndex(PollCommandControl::ReportFormatList);
    selections.pollDownstream = page(kPagePollCmd).ComboIndex(PollCommandControl::DownstreamList);
    return selections;
}

} // namespace kelsun
