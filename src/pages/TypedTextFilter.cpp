#include "pages/TypedTextFilter.h"

#include <QLineEdit>

#include <algorithm>

namespace kelsun {

namespace {

// Where two texts stop agreeing from the front, and how far they agree from the back without
// overlapping that front part: everything between is what the change put in.
struct ChangedSpan {
    qsizetype start = 0;
    qsizetype insertedLength = 0;
};

ChangedSpan FindInsertion(const QString& before, const QString& after) {
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype front = 0;
    while (front < shorter && before[front] == after[front]) {
        ++front;
    }
    qsizetype back = 0;
    while (back < shorter - front &&
           before[before.size() - 1 - back] == after[after.size() - 1 - back]) {
        ++back;
    }
    return {front, after.size() - front - back};
}

} // namespace

TypedTextFilter::TypedTextFilter(QLineEdit& edit, CharacterTest allowed)
    : QValidator(&edit), edit_(edit), allowed_(allowed), lastText_(edit.text()) {
    edit.setValidator(this);
}

QValidator::State TypedTextFilter::validate(QString& input, int& pos) const {
    if (active_ && edit_.isModified()) {
        const ChangedSpan inserted = FindInsertion(lastText_, input);
        QString kept;
        int keptBeforeCursor = 0;
        for (qsizetype i = 0; i < inserted.insertedLength; ++i) {
            const qsizetype at = inserted.start + i;
            if (allowed_(input[at])) {
                kept.append(input[at]);
                keptBeforeCursor += at < pos ? 1 : 0;
            }
        }
        if (inserted.insertedLength > 0 && kept.isEmpty()) {
            // Nothing of it may stay: refuse the whole change, as a swallowed keystroke would,
            // so a refused key typed over a selection does not delete the selection either.
            input = lastText_;
            pos = static_cast<int>(std::min(inserted.start, input.size()));
        } else if (kept.size() != inserted.insertedLength) {
            const qsizetype insertedEnd = inserted.start + inserted.insertedLength;
            if (pos >= insertedEnd) {
                pos -= static_cast<int>(inserted.insertedLength - kept.size());
            } else if (pos > inserted.start) {
                pos = static_cast<int>(inserted.start) + keptBeforeCursor;
            }
            input.replace(inserted.start, inserted.insertedLength, kept);
        }
    }
    lastText_ = input;
    return Acceptable;
}

bool TypedTextFilter::IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool TypedTextFilter::IsHexDigit(QChar c) {
    return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

} // namespace kelsun
