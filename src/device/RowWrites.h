#pragma once

#include "device/DeviceSession.h"
#include "device/FieldChecks.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelsun {

class PageAccess;

inline constexpr std::string_view kWriteErrorText = "写配置信息错误，请重新操作";

// Where a row goes: the record's current port, the broadcast table, or the KT310-C sensor port.
enum class RowTarget : std::uint8_t { Port, Broadcast, SensorPort };

// One register row of a page write and what the record keeps once the device acknowledged it.
struct RowWrite {
    RowTarget target;
    std::size_t row;
    std::vector<std::uint8_t> data;
    std::function<void(DeviceConfig&)> store = {};
};

LinkResult SendRow(const DeviceSession& session, RowTarget target, std::size_t row,
                   std::span<const std::uint8_t> data);

// A failed row of page `pageIndex`: the status line, and the write error box unless the
// technician stopped the operation.
void ReportWriteError(DeviceSession& session, int pageIndex, std::size_t row,
                      const LinkResult& result);

// Writes the rows in order, storing each acknowledged one; the first failure ends the page.
// Returns whether every row was written.
bool WriteRows(DeviceSession& session, int pageIndex, std::span<const RowWrite> rows);

// Whether every checked field of page `pageIndex` (PageFieldRules) can be written; otherwise the
// technician is told which field holds what, the log names the page, and nothing of the page is
// sent.
bool FieldsWritable(DeviceSession& session, int pageIndex);

// The log line of a page that was not written: its tab caption and why (the page's own message
// box may have said more).
std::string PageNotWrittenLine(int pageIndex, std::string_view reason = {});

// A list's selection as its register byte.
std::uint8_t ListIndexByte(const PageAccess& page, int controlId);

} // namespace kelsun
