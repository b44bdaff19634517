#pragma once

#include "monitor/LogStamp.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelsun {

// What a view of the log has not shown yet. A view applies it in this order: with `reset`, it
// discards everything it shows; otherwise it removes the first `dropped` bytes of what it shows
// and puts `head` before the rest; then it appends `text`.
struct LogDelta {
    // The log was cleared (or trimmed past what the view had been given): `text` holds the
    // whole current log.
    bool reset = false;
    // After a trim: the oldest bytes dropped from what the view shows, and the marker line that
    // now stands in front of the rest (with its line end when the cut fell inside a line).
    std::size_t dropped = 0;
    std::string head;
    std::string text;
    // More text is waiting than the caller asked for at once.
    bool more = false;
};

// A frame record of the log, offered to the annotator.
struct LoggedFrame {
    bool transmit = false;                 // a transmit record; otherwise a receive record
    std::span<const std::uint8_t> bytes;   // the record's bytes so far
    std::span<const std::uint8_t> request; // the last frame transmitted (empty before any)
    bool ended = false;                    // nothing more will join the record
};

// Says what a frame record is, in one line (UTF-8); std::nullopt while the record is not ended
// and its bytes may still grow into a frame.
using FrameAnnotator = std::function<std::optional<std::string>(const LoggedFrame&)>;

// The running traffic log: every frame sent and received with its stamp, plus the status and
// progress lines of all commands.
//
// Text encoding: the log holds UTF-8. Hex records are ASCII and status texts are UTF-8 literals in
// the sources; callers holding code-page-936 bytes (texts read from a device or a file) convert
// them before logging. The GUI converts nothing: it displays the text as it is.
//
// Threads: the receive thread appends receive records while the GUI thread appends everything
// else and reads; every member may be called from any thread (one mutex guards the text). The
// injected clock is called outside the lock, from whichever thread appends.
//
// A receive chunk that continues a reply after anything else was logged (a status line, a
// request, progress dots: the transaction that waited for the reply gave up and said so) starts
// a record of its own, with its stamp, rather than continuing whatever line is last.
//
// Memory: the text stays within the capacity given to the constructor, except after a single
// append that does not fit in it together with the marker below (one longer than the capacity
// less kDroppedMarker.size() bytes): everything older is dropped, the record is kept whole
// behind the marker, and the text passes the capacity until the next trim. When an append would
// pass the capacity, the oldest traffic is dropped in one block down to three quarters of the
// capacity, cutting at a line break where one is near, and the log then begins with the line
// kDroppedMarker. Dropping in blocks keeps the cost of an append constant on average however long
// the log runs. The first append takes the whole capacity at once (the system hands out its pages
// as they are written), so the text is never copied into a larger allocation while the receive
// thread, holding the reply collector's lock, waits to log a chunk. A view is told what a trim
// dropped (LogDelta) and removes it, instead of being given the whole text again.
//
// Annotations (off until SetAnnotator): every transmit and receive record is followed by one line
// kAnnotationIndent + the annotator's text. A transmit record gets it at once; a receive record as
// soon as its bytes form a whole frame, or else when the record ends: when any other record is
// logged or EndReceiveRecord is called. A chunk of the same reply that comes after its
// annotation continues on a line of its own (and is a record of its own). With no annotator the
// text is exactly what it is without this feature.
class TrafficLog {
public:
    static constexpr std::size_t kDefaultCapacityBytes = std::size_t{32} * 1024 * 1024;
    // Smaller capacities are raised to this, so the marker and a few records always fit.
    static constexpr std::size_t kMinimumCapacityBytes = 256;
    static constexpr std::string_view kDroppedMarker = "……较早的记录已删除……";

    explicit TrafficLog(WallClock clock, std::size_t capacityBytes = kDefaultCapacityBytes);

    TrafficLog(const TrafficLog&) = delete;
    TrafficLog& operator=(const TrafficLog&) = delete;

    // "\r\n\r\n" + RxStamp + text: a status line after one blank line.
    void LogStatus(std::string_view text);
    // "\r\n" + text: a plain line such as "OK" or "NOK".
    void LogLine(std::string_view text);
    // The text as it is, e.g. progress dots that continue the current line.
    void Append(std::string_view text);
    // "\r\n" + TxStamp + the frame as upper-case hex digits; no line end follows. Call it after
    // the frame was handed to the driver, which is the moment the stamp shows.
    void LogTransmit(std::span<const std::uint8_t> frame);
    // The chunk as upper-case hex digits, preceded by "\r\n" + RxStamp when it starts a reply.
    // Later chunks of the same reply continue its line, so the stamp is the first chunk's time.
    void LogReceiveChunk(std::span<const std::uint8_t> chunk, bool startsReply);
    // Empties the log (and gives back its memory); views are told to reset.
    void ClearLog();
    // Ends the receive record being collected (the transaction waiting for it is over), so that
    // a record that never became a whole frame gets its annotation now.
    void EndReceiveRecord();

    static constexpr std::string_view kAnnotationIndent = "    ";
    // nullptr switches annotations off. Affects the records logged from then on; the annotator
    // is called under the log's lock, from whichever thread logs, and must not call the log.
    void SetAnnotator(FrameAnnotator annotator);
    bool Annotating() const;

    // What changed since the previous call (see LogDelta), with at most about `maxBytes` of new
    // text (never ending inside a character): a view that keeps its refreshes short takes a
    // burst in several. A view that applies every delta in order shows Text().
    LogDelta TakeAppended(std::size_t maxBytes = std::string::npos);
    // The whole current text.
    std::string Text() const;
    // Bytes held for the text (its allocation, not just its length); never above the capacity
    // except after an append longer than the capacity less the marker (see the class comment).
    std::size_t MemoryHeld() const;

private:
    // Appends the pieces as one record, trimming first when they would pass the capacity.
    void AppendRecord(std::initializer_list<std::string_view> pieces);
    void AppendLocked(std::initializer_list<std::string_view> pieces);
    void DropOldest(std::size_t incoming);
    // Tells the view about a trim that removed text_[0, cut) and put `head` before the rest.
    void NoteTrimForView(std::size_t cut, const std::string& head);
    void Reserve(std::size_t needed);
    // Annotation bookkeeping, under the lock, only while an annotator is set.
    void CloseReceiveLocked();
    bool AnnotateLocked(bool transmit, std::span<const std::uint8_t> bytes, bool ended);

    const WallClock clock_;
    const std::size_t capacity_;

    mutable std::mutex mutex_;
    // A vector rather than a string: its reserve allocates exactly what is asked, which keeps
    // the allocation within the capacity.
    std::vector<char> text_;
    std::size_t taken_ = 0;     // the text before this offset has been handed to the view
    bool resetPending_ = false; // cleared (or trimmed past taken_) since the last TakeAppended
    // Trims since the last TakeAppended, as the view must apply them: what it shows loses its
    // first viewDropped_ bytes and gets viewHead_ in front (which text_ begins with).
    std::size_t viewDropped_ = 0;
    std::string viewHead_;
    bool trimmed_ = false;     // the text begins with kDroppedMarker
    bool receiveLast_ = false; // the last record logged is a receive record (or its annotation)

    FrameAnnotator annotator_;
    std::vector<std::uint8_t> lastTransmit_;
    std::vector<std::uint8_t> openReceive_; // bytes of the receive record not yet annotated
    bool receiveOpen_ = false;              // chunks of the current reply still join that record
};

} // namespace kelsun
