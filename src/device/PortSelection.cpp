/*
 * Keeps the port list on the panel and the port number in the record in step. SelectPort sets both
 * from an index, OnPortListChosen carries a choice from the list into the record, and
 * ApplyWorkModeChange falls back on SelectPort when a new work mode is taken while the sensor port
 * is selected.
 */
#include "device/PortSelection.h"

#include "config/DeviceConfig.h"
#include "device/DeviceView.h"
#include "models/PageTable.h"
#include "protocol/RegisterRows.h"
#include "view/BasicControls.h"
#include "view/MainWindowControls.h"
#include "view/PageAccess.h"

#include <cstdint>
#include <limits>

namespace kelsun {

void SelectPort(DeviceConfig& record, DeviceView& view, int index) {
    if (index < 0 || index >= static_cast<int>(DeviceConfig::kPortCount)) {
        return;
    }
    view.Panel().SetComboIndex(MainControl::PortList, index);
    record.SetCOM_NO(static_cast<std::uint8_t>(index));
}

void OnPortListChosen(DeviceConfig& record, DeviceView& view) {
    PageAccess& panel = view.Panel();
    if (panel.ComboIndex(MainControl::PortList) == static_cast<int>(PortIndex::SensorPort)) {
        // With port 1 in the record, choosing "--" puts the list back to 1; the comparison below
        // then finds no difference and stores nothing.
        panel.SetComboIndex(MainControl::PortList, record.GetCOM_NO());
    }
    const int chosen = panel.ComboIndex(MainControl::PortList);
    if (chosen >= 0 && chosen != record.GetCOM_NO()) {
        record.SetCOM_NO(static_cast<std::uint8_t>(chosen));
    }
}

void ApplyWorkModeChange(DeviceConfig& record, DeviceView& view) {
    const int mode = view.Page(kPageBasic).ComboIndex(BasicControl::WorkModeList);
    // The range test comes before the cast, so a negative index or one above 255 cannot turn into
    // another mode.
    if (mode < 0 || mode > std::numeric_limits<std::uint8_t>::max() ||
        mode == record.GetWorkMode()) {
        return;
    }
    record.SetWorkMode(static_cast<std::uint8_t>(mode));
    if (view.Panel().ComboIndex(MainControl::PortList) == static_cast<int>(PortIndex::SensorPort)) {
        SelectPort(record, view, static_cast<int>(PortIndex::DevicePort1));
        return;
    }
    view.UpdatePageTabs();
}

} // namespace kelsun
