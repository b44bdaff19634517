/*
 * Plays the window's part for device operations, with controls kept in memory. Operations reach
 * the controls through Page, while the forms apply the list and KT310 rules to those same pages
 * and to the shared record. The list forms are attached at construction, the KT310 forms only when
 * AttachKt310Record or ShowKt310Thresholds asks for it.
 */
#include "device/HeadlessPages.h"

#include "view/NetworkControls.h"
#include "view/TabSelectionsFromPages.h"

namespace kelsun {

// The forms are bound to elements of pages_, which must therefore stay declared before them.
HeadlessPages::HeadlessPages(DeviceConfig& record, const DeviceType& deviceType)
    : record_(record), deviceType_(deviceType), pollCommand_(pages_[kPagePollCommand]),
      deviceJson_(pages_[kPageJson]), jsonTemplate_(pages_[kPageJsonTemplate]),
      kt310_(pages_[kPageKt310]), kt310Threshold_(pages_[kPageKt310Threshold]) {
    tabs_.CreateTabs();
    // As the window's Network page starts: both contents in hex form.
    pages_[kPageNetwork].SetChecked(NetworkControl::RegistrationHexBox, true);
    pages_[kPageNetwork].SetChecked(NetworkControl::HeartbeatHexBox, true);
    // As the window's list pages do when they are created.
    pollCommand_.Attach(record_);
    deviceJson_.Attach(record_);
    jsonTemplate_.Attach(record_);
}

PageAccess& HeadlessPages::Page(int pageIndex) {
    return pages_.at(static_cast<std::size_t>(pageIndex));
}

bool HeadlessPages::HasTab(int pageIndex) const {
    return tabs_.FindPageTab(pageIndex) >= 0;
}

void HeadlessPages::InsertPageTab(int pageIndex, int position) {
    tabs_.InsertPageTab(pageIndex, position);
}

void HeadlessPages::RemovePageTab(int pageIndex) {
    tabs_.RemovePageTab(pageIndex);
}

void HeadlessPages::UpdatePageTabs() {
    tabs_.UpdatePageTabs(TabSelectionsFromPages(
        deviceType_, [this](int pageIndex) -> PageAccess& { return Page(pageIndex); }));
}

// The page and the entry it shows; a swap shows in the configuration-file tests.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void HeadlessPages::ShowEntry(int pageIndex, int item) {
    switch (pageIndex) {
    case kPagePollCommand:
        pollCommand_.ShowItem(item);
        break;
    case kPageJson:
        deviceJson_.ShowItem(item);
        break;
    case kPageJsonTemplate:
        jsonTemplate_.ShowItem(item);
        break;
    // Other pages have no form that shows single entries.
    default:
        break;
    }
}

void HeadlessPages::AttachKt310Record(bool withThresholds) {
    kt310_.Attach(record_);
    if (withThresholds) {
        kt310Threshold_.Attach(record_);
    }
}

void HeadlessPages::ShowKt310Format() {
    kt310_.ShowBlock();
}

// Attaches the form again to show the thresholds, so this also works if AttachKt310Record left
// them out.
void HeadlessPages::ShowKt310Thresholds() {
    kt310Threshold_.Attach(record_);
}

// The qualified name is needed: unqualified, the call would find this member instead of the free
// function.
PageWrite HeadlessPages::PreparePageWrite(int pageIndex) {
    return kelsun::PreparePageWrite(
        PageForms{pollCommand_, deviceJson_, jsonTemplate_, kt310_, kt310Threshold_}, pageIndex);
}

// The message is kept before the sink runs, and is kept even when no sink is set.
void HeadlessPages::ShowMessage(std::string_view text, std::string_view caption) {
    messages_.push_back(std::string(caption) + ": " + std::string(text));
    if (sink_) {
        sink_(text, caption);
    }
}

} // namespace kelsun
