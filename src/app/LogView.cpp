#include "app/LogView.h"

#include "monitor/TrafficLog.h"
#include "pages/Utf8Text.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace kelsun {

namespace {

// Bytes of `text` in UTF-8, the log's encoding.
std::size_t Utf8Size(QStringView text) {
    std::size_t size = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80) {
            size += 1;
        } else if (unit < 0x800 || c.isSurrogate()) {
            size += 2; // a surrogate pair is one four-byte character
        } else {
            size += 3;
        }
    }
    return size;
}

// The number of characters at the start of `text` that take `bytes` bytes in UTF-8 (all of
// them when it is shorter).
qsizetype CharsInBytes(QStringView text, std::size_t bytes) {
    qsizetype at = 0;
    while (bytes > 0 && at < text.size()) {
        const qsizetype width = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        bytes -= std::min(bytes, Utf8Size(text.mid(at, width)));
        at += width;
    }
    return at;
}

} // namespace

LogView::LogView(TrafficLog& log, QPlainTextEdit& view, LogViewTail tail, QObject* parent)
    : QObject(parent), log_(log), view_(view), tail_(tail) {
    // A read-only log has nothing to undo; recording every append would grow without end.
    view_.setUndoRedoEnabled(false);
}

void LogView::Refresh() {
    refreshQueued_ = false;
    const LogDelta delta = log_.TakeAppended(kRefreshBytes);
    if (delta.reset) {
        Reset();
    } else if (!delta.head.empty()) {
        ApplyTrim(delta.dropped, delta.head);
    }
    AppendText(delta.text);
    KeepTailShown();
    QScrollBar* bar = view_.verticalScrollBar();
    bar->setValue(bar->maximum());
    if (delta.more) {
        RequestRefresh();
    }
}

void LogView::RequestRefresh() {
    if (!refreshQueued_.exchange(true)) {
        QMetaObject::invokeMethod(this, &LogView::Refresh, Qt::QueuedConnection);
    }
}

void LogView::Reset() {
    view_.clear();
    lineBytes_.assign(1, 0);
    pendingReturns_ = 0;
    shownBytes_ = 0;
    hiddenBytes_ = 0;
    hidesLines_ = false;
}

void LogView::ApplyTrim(std::size_t dropped, const std::string& head) {
    if (hidesLines_ && dropped <= hiddenBytes_) {
        // The cut falls in what the control no longer shows: the head takes the dropped bytes'
        // place there.
        hiddenBytes_ = hiddenBytes_ - dropped + head.size();
        return;
    }
    RemoveHiddenMarker();
    DropFront(dropped - hiddenBytes_);
    hiddenBytes_ = 0;
    PutHeadInFront(head);
}

void LogView::KeepTailShown() {
    std::size_t lines = 0;
    std::size_t bytes = 0;
    while (lines + 1 < lineBytes_.size() &&
           (lineBytes_.size() - lines > tail_.lines || shownBytes_ - bytes > tail_.bytes)) {
        bytes += lineBytes_[lines];
        ++lines;
    }
    if (lines == 0) {
        return;
    }
    QTextDocument* document = view_.document();
    const int first = hidesLines_ ? 1 : 0;
    QTextCursor cut(document);
    cut.setPosition(document->findBlockByNumber(first).position());
    cut.setPosition(document->findBlockByNumber(first + static_cast<int>(lines)).position(),
                    QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    lineBytes_.erase(lineBytes_.begin(), lineBytes_.begin() + static_cast<std::ptrdiff_t>(lines));
    shownBytes_ -= bytes;
    if (!hidesLines_) {
        QTextCursor start(document);
        start.insertText(FromUtf8(kHiddenMarker) + QLatin1Char('\n'));
        hidesLines_ = true;
    }
    hiddenBytes_ += bytes;
}

void LogView::RemoveHiddenMarker() {
    if (!hidesLines_) {
        return;
    }
    hidesLines_ = false;
    QTextDocument* document = view_.document();
    QTextCursor cut(document);
    cut.setPosition(document->findBlockByNumber(1).position(), QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

void LogView::DropFront(std::size_t bytes) {
    shownBytes_ -= std::min(shownBytes_, bytes);
    QTextDocument* document = view_.document();
    std::size_t wholeLines = 0;
    while (wholeLines + 1 < lineBytes_.size() && bytes >= lineBytes_[wholeLines]) {
        bytes -= lineBytes_[wholeLines];
        ++wholeLines;
    }
    if (wholeLines > 0) {
        QTextCursor cut(document);
        cut.setPosition(document->findBlockByNumber(static_cast<int>(wholeLines)).position(),
                        QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        lineBytes_.erase(lineBytes_.begin(),
                         lineBytes_.begin() + static_cast<std::ptrdiff_t>(wholeLines));
    }
    if (bytes == 0) {
        return;
    }
    // The cut falls inside the first line left: past its line end, then into its characters.
    const QString first = document->firstBlock().text();
    const std::size_t lineEnd = lineBytes_.front() - std::min(lineBytes_.front(), Utf8Size(first));
    const qsizetype chars = CharsInBytes(first, bytes - std::min(bytes, lineEnd));
    if (chars > 0) {
        QTextCursor cut(document);
        cut.setPosition(static_cast<int>(chars), QTextCursor::KeepAnchor);
        cut.removeSelectedText();
    }
    const std::size_t fromLine = std::min(bytes, lineBytes_.front());
    lineBytes_.front() -= fromLine;
    pendingReturns_ -= std::min(pendingReturns_, bytes - fromLine);
}

void LogView::PutHeadInFront(const std::string& head) {
    if (lineBytes_.size() == 1 && lineBytes_.front() == 0) {
        AppendText(head); // everything was dropped: the head starts the text
        return;
    }
    // The head is the marker line, with the line end that separates it from the rest when the
    // cut fell inside a line (else the first line left brings its own line end).
    const std::size_t lineLength = std::min(head.find("\r\n"), head.size());
    QTextCursor start(view_.document());
    start.insertText(QString::fromUtf8(head.data(), static_cast<qsizetype>(lineLength)) +
                     QLatin1Char('\n'));
    lineBytes_.front() += head.size() - lineLength;
    lineBytes_.push_front(lineLength);
    shownBytes_ += head.size();
}

void LogView::AppendText(const std::string& text) {
    shownBytes_ += text.size();
    QTextDocument* document = view_.document();
    qsizetype lastLength = document->lastBlock().length() - 1;
    QString insertion;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        if (end > at) {
            // A lone "\r" shows nothing but is still the line's byte.
            lineBytes_.back() += pendingReturns_;
            pendingReturns_ = 0;
            const QString run =
                QString::fromUtf8(text.data() + at, static_cast<qsizetype>(end - at));
            for (qsizetype from = 0; from < run.size();) {
                if (lastLength >= kDisplayLineLength) {
                    insertion += QLatin1Char('\n'); // a display line only: no byte of the log
                    lineBytes_.push_back(0);
                    lastLength = 0;
                }
                qsizetype take = std::min(kDisplayLineLength - lastLength, run.size() - from);
                if (from + take < run.size() && run[from + take - 1].isHighSurrogate() &&
                    take > 1) {
                    --take; // never part a surrogate pair
                }
                const QStringView piece = QStringView(run).mid(from, take);
                insertion += piece;
                lineBytes_.back() += Utf8Size(piece);
                lastLength += take;
                from += take;
            }
        }
        if (end == text.size()) {
            break;
        }
        if (text[end] == '\r') {
            ++pendingReturns_;
        } else {
            insertion += QLatin1Char('\n');
            lineBytes_.push_back(pendingReturns_ + 1);
            pendingReturns_ = 0;
            lastLength = 0;
        }
        at = end + 1;
    }
    if (!insertion.isEmpty()) {
        // Through a cursor of our own, so that the user's selection stays where it is.
        QTextCursor end(document);
        end.movePosition(QTextCursor::End);
        end.insertText(insertion);
    }
}

} // namespace kelsun
