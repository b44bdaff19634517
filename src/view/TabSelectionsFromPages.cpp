/*
 * Takes one snapshot of the list selections on four pages, reached through the caller's `page`
 * lookup, and of the model's tab flag. The result is the input that TabHost::UpdatePageTabs takes.
 * Nothing is kept between calls, so a changed list counts only after a new call.
 */
#include "view/TabSelectionsFromPages.h"

#include "models/ModelTable.h"
#include "view/BasicControls.h"
#include "view/ListPageControls.h"
#include "view/NetworkControls.h"
#include "view/PageAccess.h"
#include "view/TransModeControls.h"

namespace kelsun {

TabSelections TabSelectionsFromPages(DeviceType deviceType,
                                     const std::function<PageAccess&(int pageIndex)>& page) {
    TabSelections selections;
    // Comes from the model table, not from a page. The lists below are read whatever it says, so
    // the receiver has to weigh the flag itself.
    selections.tabsFollowWorkMode = ModelOf(deviceType).tabsFollowWorkMode;
    selections.workMode = page(kPageBasic).ComboIndex(BasicControl::WorkModeList);
    selections.networkProtocol = page(kPageNetwork).ComboIndex(NetworkControl::ProtocolList);
    selections.heartbeatResponse =
        page(kPageNetwork).ComboIndex(NetworkControl::HeartbeatResponseList);
    selections.transDownstream = page(kPageTransMode).ComboIndex(TransModeControl::DownstreamList);
    selections.pollReportFormat =
        page(kPagePollCommand).ComboIndex(PollCommandControl::ReportFormatList);
    selections.pollDownstream =
        page(kPagePollCommand).ComboIndex(PollCommandControl::DownstreamList);
    return selections;
}

} // namespace kelsun
