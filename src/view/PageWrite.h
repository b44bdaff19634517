#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kelsun {

class DeviceJsonForm;
class JsonTemplateForm;
class Kt310Form;
class Kt310ThresholdForm;
class PollCommandForm;

// Page codes of a page write request.
enum PageWriteCode : int {
    kWriteBasic = 1,
    kWriteNetwork = 2,
    kWriteMqtt = 3,
    kWriteTransMode = 4,
    kWriteKt310Format = 8,
    kWriteKt310Threshold = 9,
};

// The entry lists a list page writes.
enum class EntryList : std::uint8_t { PollCommand, JsonTemplate, DeviceJson };

// One entry of a list: its bytes as the record stores them, then one byte with its index.
struct EntryWrite {
    EntryList list = EntryList::PollCommand;
    std::vector<std::uint8_t> image;
    bool operator==(const EntryWrite&) const = default;
};

// Why a page does not write, in the words and caption of its message box (UTF-8). An empty text
// shows no box: a KT310-C page before a sensor was attached has nothing to write.
struct PageRefusal {
    std::string text;
    std::string caption;
    bool operator==(const PageRefusal&) const = default;
};

// What a list or KT310-C page's write button sends, as data, without sending it: the entry it
// shows, its page write (a KT310-C page has stored its fields in the record, which that write
// sends), or its refusal. The writer sends it; the pages and the headless pages prepare it alike.
using PageWrite = std::variant<EntryWrite, PageWriteCode, PageRefusal>;

PageWrite PreparePageWrite(const PollCommandForm& form);
PageWrite PreparePageWrite(const DeviceJsonForm& form);
PageWrite PreparePageWrite(const JsonTemplateForm& form);
// The KT310-C forms store what passes their checks into the record.
PageWrite PreparePageWrite(Kt310Form& form);
PageWrite PreparePageWrite(Kt310ThresholdForm& form);

// The forms of one set of pages.
struct PageForms {
    PollCommandForm& pollCommand;
    DeviceJsonForm& deviceJson;
    JsonTemplateForm& jsonTemplate;
    Kt310Form& kt310;
    Kt310ThresholdForm& kt310Threshold;
};

// The write of the page with the index; a page that writes from its controls alone (Basic,
// Network, MQTT, transfer mode) prepares none: a refusal without text.
PageWrite PreparePageWrite(const PageForms& forms, int pageIndex);

} // namespace kelsun
