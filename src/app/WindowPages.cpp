/*
 * Wires the pages to the main window: the loop gives the pages their request target and tab, and
 * the later calls add the message callback or the shared record where a page uses one.
 */
#include "app/WindowPages.h"

#include "app/PageTabControl.h"
#include "app/Prompt.h"
#include "pages/PageMessage.h"

namespace kelsun {

void WindowPages::Attach(PageRequests& requests, PageTabControl& tabs, Prompt& prompt,
                         DeviceConfig& record) {
    for (ConfigPage* page : byIndex_) {
        page->SetRequests(&requests);
        tabs.AddPage(page->PageIndex(), page);
    }
    // Holds the prompt by reference, so the prompt must outlive a page that keeps this callback.
    const PageMessage showMessage = [&prompt](const QString& text, const QString& caption) {
        prompt.Message(text, caption);
    };
    pollCmd_.SetMessage(showMessage);
    json_.SetMessage(showMessage);
    jsonTemplate_.SetMessage(showMessage);
    kt310_.SetMessage(showMessage);
    kt310Threshold_.SetMessage(showMessage);
    for (int page : {kPagePollCommand, kPageJson, kPageJsonTemplate}) {
        Page(page).AttachRecord(record);
    }
}

ConfigPage& WindowPages::Page(int pageIndex) const {
    // A negative index becomes a huge unsigned one, so at() throws for it too.
    return *byIndex_.at(static_cast<std::size_t>(pageIndex));
}

DevicePages WindowPages::ForCommands() {
    return DevicePages{byIndex_, pollCmd_, json_, jsonTemplate_, kt310_, kt310Threshold_};
}

} // namespace kelsun
