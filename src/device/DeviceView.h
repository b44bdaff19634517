#pragma once

#include "view/PageWrite.h"

#include <optional>
#include <string>
#include <string_view>

namespace kelsun {

class PageAccess;

// What the device operations see of the window: the pages' controls and the main window's
// information panel (through PageAccess), the tab set, and the few page actions that go beyond
// setting controls. The window's DeviceCommands implements it over the window's pages, kelsun-cli's
// HeadlessPages over pages of its own; tests fake it. Operations never see a widget.
class DeviceView {
public:
    virtual ~DeviceView() = default;

    // The page with the index (kPageBasic ... kPageKt310Threshold).
    virtual PageAccess& Page(int pageIndex) = 0;
    // The main window's own controls (MainControl ids: information panel, port list, status).
    virtual PageAccess& Panel() = 0;

    // Tab host (page indexes, positions as the tab host counts them).
    virtual bool HasTab(int pageIndex) const = 0;
    virtual void InsertPageTab(int pageIndex, int position) = 0;
    virtual void RemovePageTab(int pageIndex) = 0;
    // Recomputes the tab set from the pages' current selections and the device type.
    virtual void UpdatePageTabs() = 0;

    // A list page (poll commands, JSON devices, JSON templates) shows entry `item` of the record.
    virtual void ShowEntry(int pageIndex, int item) = 0;
    // The KT310 reporting-format page takes the record and shows it; the threshold page too.
    virtual void AttachKt310Record(bool withThresholds) = 0;
    // The KT310 reporting-format page shows the record read from the sensor, then decides which
    // of its controls are shown.
    virtual void ShowKt310Format() = 0;
    // The KT310 threshold page shows the record.
    virtual void ShowKt310Thresholds() = 0;

    // What the list or KT310-C page's write button would send, without sending it (the KT310-C
    // pages store their checked fields into the record); a refusal says what its box would say.
    virtual PageWrite PreparePageWrite(int pageIndex) = 0;

    // The list and KT310-C pages put what was typed on them since their entry was shown into the
    // record, as choosing another entry would. When a page cannot take its fields it says why
    // itself, and its tab caption comes back.
    virtual std::optional<std::string> StorePageEdits() = 0;

    // A message box with an OK button.
    virtual void ShowMessage(std::string_view text, std::string_view caption) = 0;
};

} // namespace kelsun
