#include "records/AttemptFields.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <iterator>

namespace kelsun {

const char* AttemptResultName(AttemptResult result) {
    switch (result) {
    case AttemptResult::Writing:
        return "writing";
    case AttemptResult::Passed:
        return "passed";
    case AttemptResult::Failed:
        return "failed";
    case AttemptResult::Interrupted:
        return "interrupted";
    }
    return "interrupted";
}

std::string RecordTimeText(std::chrono::system_clock::time_point time) {
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const std::time_t whole = seconds.count();
    std::tm utc{};
    gmtime_r(&whole, &utc);
    std::array<char, 32> text{};
    const auto length =
        std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
                      utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                      utc.tm_sec, static_cast<int>((sinceEpoch - seconds).count()));
    return {text.data(), static_cast<std::size_t>(length)};
}

namespace {

bool IsPasswordKey(std::string_view key) {
    constexpr std::string_view kPassword = "password";
    return std::equal(
        key.begin(), key.end(), kPassword.begin(), kPassword.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

RecordResult<std::string>
DeviceValuesText(const std::vector<std::pair<std::string, std::string>>& values) {
    std::string text;
    for (const auto& [key, value] : values) {
        if (IsPasswordKey(key)) {
            return {{},
                    "the MQTT password (" + key +
                        ") is never recorded: leave it out of the device's values"};
        }
        if (key.empty() || HasLineBreak(key) || key.find('=') != std::string::npos ||
            HasLineBreak(value)) {
            return {{},
                    "the device value \"" + key +
                        "\" cannot be recorded: a key must be one line without \"=\", a value one "
                        "line"};
        }
        text.append(key).append("=").append(value).append("\n");
    }
    return {text, {}};
}

std::string Sha256Hex(std::string_view bytes) {
    sha256_ctx context{};
    sha256_init(&context);
    sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context, digest.size(), digest.data());
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    std::string hex;
    for (const auto byte : digest) {
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0F];
    }
    return hex;
}

namespace {

void WriteCsvField(std::ostream& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out << field;
        return;
    }
    out << '"';
    for (const char c : field) {
        if (c == '"') {
            out << '"';
        }
        out << c;
    }
    out << '"';
}

constexpr std::size_t kResultColumn = 13;

} // namespace

void WriteAttemptsCsv(std::ostream& out, const std::vector<RecordRow>& rows) {
    static_assert(std::string_view(kAttemptColumns[kResultColumn]) == "result");
    const auto writeRow = [&out](const auto& fields) {
        bool first = true;
        for (const auto& field : fields) {
            if (!first) {
                out << ',';
            }
            first = false;
            WriteCsvField(out, field);
        }
        out << "\r\n";
    };
    writeRow(kAttemptColumns);
    for (const auto& row : rows) {
        std::vector<std::string> fields;
        std::transform(row.begin(), row.end(), std::back_inserter(fields),
                       [](const auto& field) { return field.value_or(""); });
        if (fields.size() > kResultColumn &&
            fields[kResultColumn] == AttemptResultName(AttemptResult::Writing)) {
            fields[kResultColumn] = AttemptResultName(AttemptResult::Interrupted);
        }
        writeRow(fields);
    }
}

} // namespace kelsun
