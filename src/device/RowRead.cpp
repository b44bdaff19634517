/*
 * Reads single register rows through the session and sorts the outcome. A reply counts only when
 * the link succeeded and the data reaches minSize; a shorter one is turned into an Invalid
 * failure. ReadPageRow reports any failure, while ReadOptionalRow reports just those that end the
 * operation and hands the others back as skipped.
 */
#include "device/RowRead.h"

#include "device/DeviceSession.h"

#include <algorithm>
#include <string_view>

namespace kelsun {
namespace {

LinkResult ReadRow(DeviceSession& session, RowSource source, std::size_t row) {
    return source == RowSource::Broadcast ? session.ReadBroadcast(row) : session.Read(row);
}

} // namespace

bool EndsOperation(const LinkResult& result) {
    return result.error == LinkError::Cancelled || result.error == LinkError::PortClosed ||
           result.error == LinkError::WriteFailed;
}

// The row, then how many data bytes make its reply whole, as in every row table.
// NOLINTBEGIN(bugprone-easily-swappable-parameters)
std::optional<std::span<const std::uint8_t>> ReadPageRow(DeviceSession& session, int pageIndex,
                                                         RowSource source, std::size_t row,
                                                         std::size_t minSize) {
    // NOLINTEND(bugprone-easily-swappable-parameters)
    LinkResult result = ReadRow(session, source, row);
    // With minSize 4, a successful reply of 3 bytes becomes Invalid and takes the failure path
    // below.
    if (result.Ok() && result.data.size() < minSize) {
        result.error = LinkError::Invalid;
    }
    if (!result.Ok()) {
        session.ReportFailure(FailedAction::Read, pageIndex, row, result);
        return std::nullopt;
    }
    return result.data;
}

// NOLINTBEGIN(bugprone-easily-swappable-parameters)
OptionalRow ReadOptionalRow(DeviceSession& session, int pageIndex, RowSource source,
                            std::size_t row, std::size_t minSize) {
    // NOLINTEND(bugprone-easily-swappable-parameters)
    LinkResult result = ReadRow(session, source, row);
    if (result.Ok() && result.data.size() >= minSize) {
        return {RowOutcome::Answered, result.data, {}};
    }
    // A short but successful reply has no ending error, so it passes this test and is skipped as
    // Invalid below.
    if (EndsOperation(result)) {
        session.ReportFailure(FailedAction::Read, pageIndex, row, result);
        return {RowOutcome::Ended, {}, result};
    }
    if (result.Ok()) {
        result.error = LinkError::Invalid;
    }
    return {RowOutcome::Skipped, {}, result};
}

GbkText TextUpToZero(std::span<const std::uint8_t> bytes) {
    // Without a zero byte the search stops at the end and the whole span is the text; 41 42 00 43
    // gives the two bytes 41 42.
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return GbkText(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<std::size_t>(end - bytes.begin())));
}

} // namespace kelsun
