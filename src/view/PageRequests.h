#pragma once

#include <cstdint>
#include <span>

namespace kelsun {

// Page codes of a page write request.
enum PageWriteCode : int {
    kWriteBasic = 1,
    kWriteNetwork = 2,
    kWriteMqtt = 3,
    kWriteTransMode = 4,
    kWriteKt310Format = 8,
    kWriteKt310Threshold = 9,
};

// Read codes of a page read request.
enum PageReadCode : int {
    kReadBasic = 17,
    kReadNetwork = 18,
    kReadMqtt = 19,
    kReadTransMode = 20,
    kReadPollCmd = 21,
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
    // Write images: the entry's bytes as the record stores them, then one byte with the entry's
    // index in its list. Valid only during the call.
    virtual void WritePollCommand(std::span<const std::uint8_t> image) = 0;
    virtual void WriteJsonTemplate(std::span<const std::uint8_t> image) = 0;
    virtual void WriteDeviceJson(std::span<const std::uint8_t> image) = 0;
    // itemIndex: the index of the entry shown for kReadJson and kReadJsonTemplate, 0 otherwise.
    virtual void ReadPage(PageReadCode code, int itemIndex) = 0;
};

} // namespace kelsun
