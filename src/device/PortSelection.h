#pragma once

namespace kelsun {

class DeviceConfig;
class DeviceView;

// The device port the utility talks through (COM_NO) and the main window's port list that shows
// it: "串口1", "串口2" and "--" (the KT310-C's sensor port).

// Selects port 0, 1 or 2 in the list and the record; a larger index is ignored.
void SelectPort(DeviceConfig& record, DeviceView& view, int index);

// The technician chose an item of the port list. "--" cannot be chosen by hand (only
// identification selects it): the list goes back to the current port.
void OnPortListChosen(DeviceConfig& record, DeviceView& view);

// The Basic page's work-mode list holds a new value (chosen by the technician or put there by a
// read): the record takes it and the tab set follows it. While the sensor port is selected the
// change moves the selection back to the first device port instead.
void ApplyWorkModeChange(DeviceConfig& record, DeviceView& view);

} // namespace kelsun
