#pragma once

#include "view/PageWrite.h"

namespace kelsun {

// Read codes of a page read request.
enum PageReadCode : int {
    kReadBasic = 17,
    kReadNetwork = 18,
    kReadMqtt = 19,
    kReadTransMode = 20,
    kReadPollCommand = 21,
    kReadJson = 22,
    kReadJsonTemplate = 23,
    kReadKt310Format = 24,
};

// What a page selection change means to the main window.
enum PageSelectionKind : int {
    kSelectionWorkMode = 2, // the Basic page's work mode changed
    kSelectionTabSet = 3,   // a selection that decides the set of tabs changed
};

// The requests a page makes of the main window. Pages never call the window otherwise. Each
// request runs to completion (device transaction included) before it returns.
class PageRequests {
public:
    virtual ~PageRequests() = default;

    virtual void WritePage(PageWriteCode code) = 0;
    virtual void PageSelection(PageSelectionKind kind) = 0;
    // A list or KT310-C page's write button: what the page prepared (never its refusal, which
    // the page has shown itself).
    virtual void WritePrepared(int pageIndex, const PageWrite& write) = 0;
    // itemIndex: the index of the entry shown for kReadJson and kReadJsonTemplate, 0 otherwise.
    virtual void ReadPage(PageReadCode code, int itemIndex) = 0;
};

} // namespace kelsun
