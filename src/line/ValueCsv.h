#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelsun {

// One record of comma-separated text.
struct CsvRecord {
    std::vector<std::string> cells;
    std::size_t line = 0; // where the record starts, 1-based
    std::string problem;  // a quoting fault that makes the record unusable (UTF-8), or empty
};

// Reads comma-separated text record by record, quoted as RFC 4180 has it: a cell in double
// quotes may hold commas, line breaks and doubled quotes; records end with CRLF or LF. Lines
// holding nothing are skipped. Byte-wise, so code page 936 reads as safely as UTF-8 (none of its
// second bytes is a comma, quote or line end). One record at a time, so that a large file is
// not held twice.
class CsvReader {
public:
    explicit CsvReader(std::string_view text) : text_(text) {}

    // The next record, false at the end of the text.
    bool Next(CsvRecord& record);

private:
    bool AtLineEnd() const;
    void SkipLineEnd();
    // A cell in quotes, from its opening quote to past its closing one.
    void ReadQuoted(std::string& cell, CsvRecord& record);

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

} // namespace kelsun
