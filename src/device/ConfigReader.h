#pragma once

#include "device/DeviceSession.h"
#include "device/PortSelection.h"
#include "view/PageRequests.h"

namespace kelsun {

// Reads every page the device type has, in configuration mode. The first page that fails ends
// the read; the tab set is recomputed and "OK" logged (as `okLine` says) only when every page
// was read.
void ReadAll(DeviceSession& session, OkLine okLine = OkLine::Logged);

// A page's own read request: that page only (item: the entry its list shows), then the tab set.
void ReadPage(DeviceSession& session, PageReadCode code, int item);

} // namespace kelsun
