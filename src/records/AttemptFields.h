#pragma once

#include "records/RecordStore.h"

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// How an attempt's fields are stored and exported, the same on every back end.
namespace kelsun {

// The attempts table's columns in export order; the header row of the CSV export.
inline constexpr const char* kAttemptColumns[] = {
    "id",          "started",       "finished",      "station",       "port",
    "model",       "firmware",      "imei",          "serial_number", "iccid",
    "config_file", "config_sha256", "device_values", "result",        "failure_reason",
    "duration_ms"};

// UTC with milliseconds, "2026-12-14T22:14:05.123Z": sorts as it reads.
std::string RecordTimeText(std::chrono::system_clock::time_point time);

// The per-device values as "key=value" lines. Refused: the MQTT password ("Password", in any
// case), and a key or value that would not read back as one line (a line break, or "=" in a key).
RecordResult<std::string>
DeviceValuesText(const std::vector<std::pair<std::string, std::string>>& values);

// Lowercase hex SHA-256.
std::string Sha256Hex(std::string_view bytes);

using RecordRow = std::vector<std::optional<std::string>>;

// The header and the rows (in kAttemptColumns order) as CSV; a row still "writing" shows as
// "interrupted".
void WriteAttemptsCsv(std::ostream& out, const std::vector<RecordRow>& rows);

} // namespace kelsun
