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

// What a view of the log has not shown yet.
struct LogDelta {
    // True when the view must discard everything it shows before appending `text`: the log was
    // cleared or its oldest lines were dropped. `text` then holds the whole current log.
    bool reset = false;
    std::string text;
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
// Memory: the text stays within the capacity given to the constructor, except after a single
// append that does not fit in it together with the marker below (one longer than the capacity
// less kDroppedMarker.size() bytes): everything older is dropped, the record is kept whole
// behind the marker, and the text passes the capacity until the next trim. When an append would
// pass the capacity, the oldest traffic is dropped in one block down to three quarters of the
// capacity, cutting at a line break where one is near, and the log then begins with the line
// kDroppedMarker. Dropping in blocks keeps the cost of an append constant on average however long
// the log runs.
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

    // The text appended since the previous call, or the whole text with `reset` set when the log
    // was cleared or trimmed in between. A view that applies every delta in order shows Text().
    LogDelta TakeAppended();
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
    std::size_t taken_ = 0;     // length of the text handed to the view so far
    bool resetPending_ = false; // cleared or trimmed since the last TakeAppended
    bool trimmed_ = false;      // the text begins with kDroppedMarker

    FrameAnnotator annotator_;
    std::vector<std::uint8_t> lastTransmit_;
    std::vector<std::uint8_t> openReceive_; // bytes of the receive record not yet annotated
    bool receiveOpen_ = false;              // chunks of the current reply still join that record
};

} // namespace kelsun
