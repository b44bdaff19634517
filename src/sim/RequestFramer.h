#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelsun {

// Length of the Modbus RTU request that starts with `prefix`, or 0 while it cannot be told from
// the bytes so far (too few of them, or a function code whose length is not known).
std::size_t RequestFrameLength(std::span<const std::uint8_t> prefix);

// Cuts the byte stream a slave receives into request frames. A frame ends either when it is
// complete by its length and its CRC holds (so requests sent back to back are told apart), or
// when the line has been quiet for the frame gap (anything else: unknown functions, noise,
// broken frames). No frame handed over is longer than MaxFrameLength. Time is passed in, so the
// rules are tested without waiting.
class RequestFramer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // The longest Modbus RTU frame; a stream running longer without a gap is cut here.
    static constexpr std::size_t MaxFrameLength = 256;

    void Append(std::span<const std::uint8_t> bytes, TimePoint now);

    // The next frame that is complete by its length (or the overlong start of the stream).
    std::optional<std::vector<std::uint8_t>> TakeCompleteFrame();

    // What is buffered, at most MaxFrameLength bytes (call again for the rest), once `gap` has
    // passed since the last byte arrived.
    std::optional<std::vector<std::uint8_t>> TakeAfterGap(TimePoint now,
                                                          std::chrono::microseconds gap);

    // When the buffered bytes will count as a frame if nothing more arrives; none when empty.
    std::optional<TimePoint> GapDeadline(std::chrono::microseconds gap) const;

private:
    std::vector<std::uint8_t> buffer_;
    TimePoint lastByte_{};
};

} // namespace kelsun
