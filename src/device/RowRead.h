#pragma once

#include "common/GbkText.h"
#include "link/LinkResult.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kelsun {

struct DeviceSession;

// A stop request or a port that is gone (closed, or refusing frames because the device was
// unplugged) ends the whole operation: nothing later is sent.
bool EndsOperation(const LinkResult& result);

// Where a page's row is read: the broadcast table or the current port's table.
enum class RowSource : std::uint8_t { Broadcast, Port };

// Reads one row of a page. Data shorter than `minSize` counts as an invalid reply. A failure is
// reported (naming the page and the row) and gives nothing; the data stays valid until the
// session's next transaction.
std::optional<std::span<const std::uint8_t>> ReadPageRow(DeviceSession& session, int pageIndex,
                                                         RowSource source, std::size_t row,
                                                         std::size_t minSize = 1);

// A row whose missing reply is skipped: an ended operation is still reported (and ends it).
enum class RowOutcome : std::uint8_t { Answered, Skipped, Ended };
struct OptionalRow {
    RowOutcome outcome = RowOutcome::Skipped;
    std::span<const std::uint8_t> data; // valid until the session's next transaction
    // Why a skipped row went unanswered (the data too short: Invalid).
    LinkResult failure{};
};
OptionalRow ReadOptionalRow(DeviceSession& session, int pageIndex, RowSource source,
                            std::size_t row, std::size_t minSize = 1);

// The bytes up to the first zero byte: a text as the device sends it.
GbkText TextUpToZero(std::span<const std::uint8_t> bytes);

} // namespace kelsun
