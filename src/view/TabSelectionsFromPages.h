#pragma once

#include "models/DeviceType.h"
#include "view/TabHost.h"

#include <cstdint>
#include <functional>

namespace kelsun {

class PageAccess;

// The selections that decide the tab set, as the pages' lists hold them now.
TabSelections TabSelectionsFromPages(DeviceType deviceType,
                                     const std::function<PageAccess&(int pageIndex)>& page);

} // namespace kelsun
