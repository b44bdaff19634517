#include "monitor/CommandList.h"

#include "common/DecimalText.h"
#include "monitor/HexCommand.h"

#include <algorithm>

namespace kelsun {

void CommandListReader::Feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        // One byte past the bound tells a line that is too long from one that ends in "\r".
        const std::size_t room =
            kMaxCommandLineBytes + 1 - std::min(line_.size(), kMaxCommandLineBytes + 1);
        line_.append(piece.substr(0, room));
        lineLength_ += piece.size();
        if (end == std::string_view::npos) {
            return;
        }
        EndLine(true);
        bytes.remove_prefix(end + 1);
    }
}

CommandList CommandListReader::Finish() {
    if (lineLength_ > 0) {
        EndLine(false);
    }
    CommandList list = std::move(list_);
    *this = CommandListReader();
    return list;
}

void CommandListReader::EndLine(bool byLineEnd) {
    // line_ holds the first min(lineLength_, kMaxCommandLineBytes + 1) bytes, so the last byte of
    // a line that may still fit is always there. Only "\r\n" ends a line with its "\r"; a lone
    // "\r" at the very end of the file is text.
    std::size_t length = lineLength_;
    if (byLineEnd && length > 0 && length <= line_.size() && line_[length - 1] == '\r') {
        --length;
    }
    const std::size_t number = lineNumber_++;
    lineLength_ = 0;
    if (list_.items.size() >= kMaxCommandListItems) {
        if (list_.beyondLimit++ == 0) {
            list_.firstBeyondLimitLine = number;
        }
        line_.clear();
        return;
    }
    bool fits = length <= kMaxCommandLineBytes;
    if (fits) {
        line_.resize(length);
        const auto frame = HexCommandFrame(line_);
        fits = !frame || frame->size() <= kMaxCommandFrameBytes;
    }
    if (!fits) {
        if (list_.tooLong++ == 0) {
            list_.firstTooLongLine = number;
        }
        line_.clear();
        return;
    }
    list_.items.push_back(std::move(line_));
    line_.clear();
}

CommandList ParseCommandList(std::string_view fileBytes) {
    CommandListReader reader;
    reader.Feed(fileBytes);
    return reader.Finish();
}

namespace {
std::string Number(std::size_t value) {
    return DecimalText(static_cast<std::int64_t>(value));
}
} // namespace

std::string CommandListStatus(const CommandList& list) {
    std::string status;
    if (list.tooLong > 0) {
        status += "第 " + Number(list.firstTooLongLine) + " 行起共 " + Number(list.tooLong) +
                  " 条指令过长（一行至多 " + Number(kMaxCommandLineBytes) + " 字节，一帧至多 " +
                  Number(kMaxCommandFrameBytes) + " 字节）";
    }
    if (list.beyondLimit > 0) {
        if (!status.empty()) {
            status += "；";
        }
        status += "第 " + Number(list.firstBeyondLimitLine) + " 行起的 " +
                  Number(list.beyondLimit) + " 行超出 " + Number(kMaxCommandListItems) +
                  " 条的上限";
    }
    if (status.empty()) {
        return status;
    }
    return std::string(kCommandListFileName) + " 中" + status + "，未载入";
}

} // namespace kelsun
