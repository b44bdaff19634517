#include "sim/RequestFramer.h"

#include "protocol/Crc16.h"

#include <algorithm>

namespace kelsun {

std::size_t RequestFrameLength(std::span<const std::uint8_t> prefix) {
    // address, function, two address bytes, two count/value bytes, CRC
    constexpr std::size_t kFixedRequest = 8;
    // ... and for the multiple writes a byte count, the data and the CRC: 7 + n + 2
    constexpr std::size_t kByteCountPosition = 6;
    if (prefix.size() < 2) {
        return 0;
    }
    switch (prefix[1]) {
    case 1: // read coils
    case 2: // read discrete inputs
    case 3: // read holding registers
    case 4: // read input registers
    case 5: // write single coil
    case 6: // write single register
        return kFixedRequest;
    case 15: // write multiple coils
    case 16: // write multiple registers
        return prefix.size() > kByteCountPosition ? 9 + std::size_t{prefix[kByteCountPosition]} : 0;
    default:
        return 0;
    }
}

void RequestFramer::Append(std::span<const std::uint8_t> bytes, TimePoint now) {
    if (bytes.empty()) {
        return;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    lastByte_ = now;
}

std::optional<std::vector<std::uint8_t>> RequestFramer::TakeCompleteFrame() {
    std::size_t length = RequestFrameLength(buffer_);
    // A length beyond the bound (a byte count above 247) is no RTU frame: the cut below decides.
    const bool complete = length != 0 && length <= MaxFrameLength && buffer_.size() >= length &&
                          EndsWithValidCrc16(std::span(buffer_).first(length));
    if (!complete) {
        if (buffer_.size() < MaxFrameLength) {
            return std::nullopt;
        }
        length = MaxFrameLength;
    }
    std::vector<std::uint8_t> frame(buffer_.begin(),
                                    buffer_.begin() + static_cast<std::ptrdiff_t>(length));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length));
    return frame;
}

std::optional<std::vector<std::uint8_t>>
RequestFramer::TakeAfterGap(TimePoint now, std::chrono::microseconds gap) {
    if (buffer_.empty() || now - lastByte_ < gap) {
        return std::nullopt;
    }
    const std::size_t length = std::min(buffer_.size(), MaxFrameLength);
    std::vector<std::uint8_t> frame(buffer_.begin(),
                                    buffer_.begin() + static_cast<std::ptrdiff_t>(length));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length));
    return frame;
}

std::optional<RequestFramer::TimePoint>
RequestFramer::GapDeadline(std::chrono::microseconds gap) const {
    if (buffer_.empty()) {
        return std::nullopt;
    }
    return lastByte_ + gap;
}

} // namespace kelsun
