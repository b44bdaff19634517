// The reply collector with any sequence of requests, chunks and pauses between them, against a
// plain model of its rules (ReplyCollector.h): a chunk more than 300 ms after the previous one,
// or the first after a request, starts a new reply; a reply keeps its first 1024 bytes.
#include "FuzzCheck.h"
#include "serial/ReplyCollector.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using kelsun::ReplyCollector;
using std::chrono::milliseconds;

struct Model {
    std::vector<std::uint8_t> reply;
    bool awaiting = false;
    bool requestOpen = false; // a transaction's reply continues across gaps until it ends
    std::optional<ReplyCollector::TimePoint> lastChunk;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    ReplyCollector::TimePoint now{};
    ReplyCollector collector([&now] { return now; });
    Model model;
    std::uint64_t changes = 0;

    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: {
            const std::uint64_t count = collector.BeginRequest();
            KELSUN_FUZZ_CHECK(count == ++changes);
            model.reply.clear();
            model.awaiting = true;
            model.requestOpen = true;
            break;
        }
        case 3:
            collector.EndRequest();
            model.requestOpen = false;
            break;
        case 1: {
            // Around the 300 ms gap most of the time, far past it sometimes.
            const auto pause = input.ConsumeIntegralInRange<int>(0, 700);
            now += milliseconds(pause);
            break;
        }
        default: {
            const auto chunk = input.ConsumeBytes<std::uint8_t>(
                input.ConsumeIntegralInRange<std::size_t>(0, 1100));
            bool logged = false;
            const kelsun::ChunkOutcome outcome = collector.OnReceiveChunk(
                chunk, [&](std::span<const std::uint8_t> seen, const kelsun::ChunkOutcome& o) {
                    KELSUN_FUZZ_CHECK(seen.size() == chunk.size() && o.stored <= seen.size());
                    logged = true;
                });
            ++changes;
            if (!model.requestOpen && model.lastChunk &&
                now - *model.lastChunk > ReplyCollector::kReplyGap) {
                model.reply.clear();
            }
            const bool startsNew = model.reply.empty();
            const std::size_t stored =
                std::min(chunk.size(), ReplyCollector::kReplyCapacity - model.reply.size());
            model.reply.insert(model.reply.end(), chunk.begin(),
                               chunk.begin() + static_cast<std::ptrdiff_t>(stored));
            model.lastChunk = now;
            model.awaiting = false;
            KELSUN_FUZZ_CHECK(logged);
            KELSUN_FUZZ_CHECK(outcome.startsNewReply == startsNew);
            KELSUN_FUZZ_CHECK(outcome.stored == stored);
            break;
        }
        }
        const kelsun::ReplyState state = collector.State();
        KELSUN_FUZZ_CHECK(state.replyLength == model.reply.size());
        KELSUN_FUZZ_CHECK(state.replyLength <= ReplyCollector::kReplyCapacity);
        KELSUN_FUZZ_CHECK(state.awaitingReply == model.awaiting);
        KELSUN_FUZZ_CHECK(state.changeCount == changes);
        std::array<std::uint8_t, ReplyCollector::kReplyCapacity + 1> copy{};
        KELSUN_FUZZ_CHECK(collector.CopyReply(copy) == model.reply.size());
        KELSUN_FUZZ_CHECK(std::equal(model.reply.begin(), model.reply.end(), copy.begin()));
    }
    return 0;
}
