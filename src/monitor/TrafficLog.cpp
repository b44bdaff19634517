#include "monitor/TrafficLog.h"

#include "common/HexText.h"

#include <algorithm>

namespace kelsun {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

TrafficLog::TrafficLog(WallClock clock, std::size_t capacityBytes)
    : clock_(std::move(clock)), capacity_(std::max(capacityBytes, kMinimumCapacityBytes)) {}

void TrafficLog::LogStatus(std::string_view text) {
    const std::string stamp = RxStamp(clock_());
    AppendRecord({kLineEnd, kLineEnd, stamp, text});
}

void TrafficLog::LogLine(std::string_view text) {
    AppendRecord({kLineEnd, text});
}

void TrafficLog::Append(std::string_view text) {
    AppendRecord({text});
}

void TrafficLog::LogTransmit(std::span<const std::uint8_t> frame) {
    const std::string stamp = TxStamp(clock_());
    const std::string hex = BytesToHexText(frame);
    const std::lock_guard lock(mutex_);
    CloseReceiveLocked();
    receiveLast_ = false;
    AppendLocked({kLineEnd, stamp, hex});
    if (annotator_) {
        lastTransmit_.assign(frame.begin(), frame.end());
        AnnotateLocked(true, frame, true);
    }
}

void TrafficLog::LogReceiveChunk(std::span<const std::uint8_t> chunk, bool startsReply) {
    const std::string hex = BytesToHexText(chunk);
    // Taken outside the lock; used only when the chunk turns out to need a record of its own.
    const std::string stamp = RxStamp(clock_());
    const std::lock_guard lock(mutex_);
    // A continuing chunk after another record is logged on a line of its own: it is bytes the
    // transaction no longer waited for, and gluing them onto a status line would misquote both.
    startsReply = startsReply || !receiveLast_;
    receiveLast_ = true;
    if (!annotator_) {
        if (startsReply) {
            AppendLocked({kLineEnd, stamp, hex});
        } else {
            AppendLocked({hex});
        }
        return;
    }
    if (startsReply) {
        CloseReceiveLocked();
        AppendLocked({kLineEnd, stamp, hex});
    } else if (receiveOpen_) {
        AppendLocked({hex});
    } else {
        // The reply's line already carries its annotation: the rest of the reply stands on a
        // line of its own.
        AppendLocked({kLineEnd, hex});
    }
    receiveOpen_ = true;
    openReceive_.insert(openReceive_.end(), chunk.begin(), chunk.end());
    if (AnnotateLocked(false, openReceive_, false)) {
        receiveOpen_ = false;
        openReceive_.clear();
    }
}

void TrafficLog::ClearLog() {
    const std::lock_guard lock(mutex_);
    std::vector<char>().swap(text_);
    taken_ = 0;
    resetPending_ = true;
    viewDropped_ = 0;
    viewHead_.clear();
    trimmed_ = false;
    receiveOpen_ = false;
    openReceive_.clear();
}

void TrafficLog::EndReceiveRecord() {
    const std::lock_guard lock(mutex_);
    CloseReceiveLocked();
}

void TrafficLog::SetAnnotator(FrameAnnotator annotator) {
    const std::lock_guard lock(mutex_);
    annotator_ = std::move(annotator);
    receiveOpen_ = false;
    openReceive_.clear();
    lastTransmit_.clear();
}

bool TrafficLog::Annotating() const {
    const std::lock_guard lock(mutex_);
    return static_cast<bool>(annotator_);
}

void TrafficLog::CloseReceiveLocked() {
    if (annotator_ && receiveOpen_) {
        AnnotateLocked(false, openReceive_, true);
    }
    receiveOpen_ = false;
    openReceive_.clear();
}

bool TrafficLog::AnnotateLocked(bool transmit, std::span<const std::uint8_t> bytes, bool ended) {
    const std::optional<std::string> note =
        annotator_(LoggedFrame{transmit, bytes, lastTransmit_, ended});
    if (!note) {
        return false;
    }
    AppendLocked({kLineEnd, kAnnotationIndent, *note});
    return true;
}

LogDelta TrafficLog::TakeAppended(std::size_t maxBytes) {
    const std::lock_guard lock(mutex_);
    LogDelta delta;
    delta.reset = resetPending_;
    if (!resetPending_) {
        delta.dropped = viewDropped_;
        delta.head = std::move(viewHead_);
    }
    const std::size_t from = resetPending_ ? 0 : taken_;
    std::size_t to = text_.size() - from > maxBytes ? from + maxBytes : text_.size();
    while (to < text_.size() && IsUtf8Continuation(text_[to])) {
        ++to;
    }
    delta.text.assign(text_.begin() + static_cast<std::ptrdiff_t>(from),
                      text_.begin() + static_cast<std::ptrdiff_t>(to));
    delta.more = to < text_.size();
    taken_ = to;
    resetPending_ = false;
    viewDropped_ = 0;
    viewHead_.clear();
    return delta;
}

std::string TrafficLog::Text() const {
    const std::lock_guard lock(mutex_);
    return std::string(text_.begin(), text_.end());
}

std::size_t TrafficLog::MemoryHeld() const {
    const std::lock_guard lock(mutex_);
    return text_.capacity();
}

void TrafficLog::AppendRecord(std::initializer_list<std::string_view> pieces) {
    const std::lock_guard lock(mutex_);
    CloseReceiveLocked();
    receiveLast_ = false;
    AppendLocked(pieces);
}

void TrafficLog::AppendLocked(std::initializer_list<std::string_view> pieces) {
    std::size_t incoming = 0;
    for (const std::string_view piece : pieces) {
        incoming += piece.size();
    }
    if (text_.size() + incoming > capacity_) {
        DropOldest(incoming);
    }
    Reserve(text_.size() + incoming);
    for (const std::string_view piece : pieces) {
        text_.insert(text_.end(), piece.begin(), piece.end());
    }
}

// Takes the whole capacity at once (see the class comment), or more for a single oversized
// append.
void TrafficLog::Reserve(std::size_t needed) {
    if (needed <= text_.capacity()) {
        return;
    }
    text_.reserve(std::max(needed, capacity_));
}

// Drops the oldest text so that, with `incoming` bytes appended after it, the log fills at most
// three quarters of the capacity: a quarter of the capacity is freed at least, so this O(n) move
// happens once per that many appended bytes.
void TrafficLog::DropOldest(std::size_t incoming) {
    const std::string_view text(text_.data(), text_.size());
    const std::size_t bodyStart = trimmed_ ? kDroppedMarker.size() : 0;
    const std::size_t target = capacity_ - capacity_ / 4;
    const std::size_t keep =
        target > kDroppedMarker.size() + incoming ? target - kDroppedMarker.size() - incoming : 0;
    std::size_t cut = std::max(bodyStart, text.size() - std::min(keep, text.size()));

    // Prefer cutting at a line break near the wanted point (records begin with one, so the kept
    // text starts a fresh line below the marker). A continuous stream forms one very long receive
    // line; that line is cut inside, at an even offset from its start so its hex digits stay
    // paired (stamps have an even length) and never inside a UTF-8 character.
    const std::size_t nearbyBreak = text.find(kLineEnd, cut);
    const bool cutAtBreak =
        nearbyBreak != std::string_view::npos && nearbyBreak - cut <= capacity_ / 8;
    if (cutAtBreak) {
        cut = nearbyBreak;
    } else if (cut < text.size()) {
        const std::size_t previousBreak = text.rfind(kLineEnd, cut);
        const std::size_t lineStart =
            previousBreak == std::string_view::npos ? bodyStart : previousBreak + kLineEnd.size();
        cut = std::max(cut, lineStart);
        while (cut < text.size() && ((cut - lineStart) % 2 != 0 || IsUtf8Continuation(text[cut]))) {
            ++cut;
        }
    }

    std::string prefix(kDroppedMarker);
    if (!cutAtBreak && cut < text.size()) {
        prefix += kLineEnd; // the rest of a line cut inside stands on its own line
    }
    if (prefix.size() <= cut) {
        // Overwrite the end of the dropped part with the marker: one move, no allocation.
        const std::size_t dropped = cut - prefix.size();
        std::copy(prefix.begin(), prefix.end(),
                  text_.begin() + static_cast<std::ptrdiff_t>(dropped));
        text_.erase(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(dropped));
    } else {
        Reserve(text_.size() - cut + prefix.size());
        text_.erase(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(cut));
        text_.insert(text_.begin(), prefix.begin(), prefix.end());
    }
    if (text_.capacity() > capacity_) {
        text_.shrink_to_fit(); // give back what an oversized append took
    }
    trimmed_ = true;
    NoteTrimForView(cut, prefix);
}

void TrafficLog::NoteTrimForView(std::size_t cut, const std::string& head) {
    // What the view shows is viewHead_ + (its own text less viewDropped_ bytes), and that is
    // text_[0, taken_) as it was before this trim.
    if (resetPending_ || cut > taken_ || cut < viewHead_.size()) {
        // The view lags behind the cut (or has not even taken the last head): it starts anew.
        resetPending_ = true;
        taken_ = 0;
        return;
    }
    viewDropped_ += cut - viewHead_.size();
    viewHead_ = head;
    taken_ = taken_ - cut + head.size();
}

} // namespace kelsun
