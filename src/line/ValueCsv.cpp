/*
 * Splits CSV text into records, one per call of Next, moving one position and one line count
 * through the text. Quoted parts go through ReadQuoted, which may cross line breaks. A fault in
 * the quoting is noted in the record, which is still returned, and Next gives false once no record
 * is left.
 */
#include "line/ValueCsv.h"

#include "common/DecimalText.h"

namespace kelsun {

// The position must be inside the text. A carriage return without a line feed after it is ordinary
// text.
bool CsvReader::AtLineEnd() const {
    return text_[at_] == '\n' || (text_[at_] == '\r' && at_ + 1 < text_.size() &&
                                  text_[at_ + 1] == '\n');
}

void CsvReader::SkipLineEnd() {
    at_ += text_[at_] == '\r' ? 2 : 1;
    ++line_;
}

bool CsvReader::Next(CsvRecord& record) {
    while (at_ < text_.size() && AtLineEnd()) {
        SkipLineEnd();
    }
    if (at_ >= text_.size()) {
        return false;
    }
    record.cells.clear();
    record.line = line_;
    record.problem.clear();
    for (;;) {
        std::string cell;
        if (text_[at_] == '"') {
            ReadQuoted(cell, record);
        }
        while (at_ < text_.size() && text_[at_] != ',' && !AtLineEnd()) {
            cell += text_[at_++];
        }
        record.cells.push_back(std::move(cell));
        if (at_ < text_.size() && text_[at_] == ',') {
            ++at_;
            continue; // a comma at the end of a line is followed by an empty cell
        }
        if (at_ < text_.size()) {
            SkipLineEnd();
        }
        return true;
    }
}

void CsvReader::ReadQuoted(std::string& cell, CsvRecord& record) {
    const std::size_t openedOn = line_;
    ++at_;
    while (at_ < text_.size()) {
        const char c = text_[at_++];
        // A doubled quote stands for one: "a""b" reads as a"b.
        if (c == '"' && at_ < text_.size() && text_[at_] == '"') {
            cell += '"';
            ++at_;
        } else if (c == '"') {
            if (at_ < text_.size() && text_[at_] != ',' && !AtLineEnd() && record.problem.empty()) {
                record.problem = "cell " + DecimalText(static_cast<std::int64_t>(
                                               record.cells.size() + 1)) +
                                 " goes on after its closing quote";
            }
            return;
        } else {
            // Counting line feeds alone makes a CR LF pair one line.
            line_ += c == '\n' ? 1 : 0;
            cell += c;
        }
    }
    record.problem = "the quote opened on line " + DecimalText(static_cast<std::int64_t>(openedOn)) +
                     " is never closed";
}

} // namespace kelsun
