#pragma once

namespace kelsun {

struct DeviceSession;

// One read per configuration page: each fills the record and the page's controls from the device,
// row by row. A missing reply ends the read with false (one status line naming the page and the
// row); what was read before stays.

bool ReadBasic(DeviceSession& session);
// A missing registration content is skipped: the read goes on without it.
bool ReadNetwork(DeviceSession& session);
bool ReadTransMode(DeviceSession& session);
bool ReadMqtt(DeviceSession& session);
// The list pages then show their entry `item` (the poll page its selected command); an item past
// the list reads nothing and gives false.
bool ReadPollCommands(DeviceSession& session);
bool ReadDeviceJson(DeviceSession& session, int item);
bool ReadJsonTemplates(DeviceSession& session, int item);
// The KT310-C's sensor port; the page is not refreshed here (see DeviceView::ShowKt310Format).
bool ReadKT310Format(DeviceSession& session);
// The threshold page shows the record when the firmware has it.
bool ReadKT310Threshold(DeviceSession& session);

} // namespace kelsun
