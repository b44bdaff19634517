#pragma once

#include "view/TabHost.h"

#include <cstdint>
#include <functional>

namespace kelsun {

class PageAccess;

// The selections that decide the tab set, as the pages' lists hold them now.
TabSelections TabSelectionsFromPages(std::uint8_t deviceType,
                                     const std::function<PageAccess&(int pageIndex)>& page);

} // namespace kelsun
