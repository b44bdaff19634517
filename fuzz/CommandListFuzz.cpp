// The command list file "cmdlist.txt" as any bytes, fed whole and in pieces of any size: the list
// stays within its bounds, every item makes a frame of at most the longest Modbus frame, and the
// pieces give the same list as the whole file.
#include "FuzzCheck.h"
#include "monitor/CommandList.h"
#include "monitor/HexCommand.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The first bytes pick the piece sizes; the rest is the file.
    std::array<std::size_t, 4> pieceSizes{};
    for (std::size_t& pieceSize : pieceSizes) {
        pieceSize = input.ConsumeIntegralInRange<std::size_t>(1, 1100);
    }
    const std::string file = input.ConsumeRemainingBytesAsString();

    const kelsun::CommandList whole = kelsun::ParseCommandList(file);
    KELSUN_FUZZ_CHECK(whole.items.size() <= kelsun::kMaxCommandListItems);
    const std::size_t lines = whole.items.size() + whole.tooLong + whole.beyondLimit;
    const auto lineEnds = static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n'));
    KELSUN_FUZZ_CHECK(lines == lineEnds + (file.empty() || file.back() == '\n' ? 0 : 1));
    KELSUN_FUZZ_CHECK((whole.tooLong == 0) == (whole.firstTooLongLine == 0));
    KELSUN_FUZZ_CHECK((whole.beyondLimit == 0) == (whole.firstBeyondLimitLine == 0));
    KELSUN_FUZZ_CHECK(kelsun::CommandListStatus(whole).empty() ==
                      (whole.tooLong == 0 && whole.beyondLimit == 0));
    for (const std::string& item : whole.items) {
        KELSUN_FUZZ_CHECK(item.size() <= kelsun::kMaxCommandLineBytes);
        KELSUN_FUZZ_CHECK(item.find('\n') == std::string::npos);
        const auto frame = kelsun::HexCommandFrame(item);
        KELSUN_FUZZ_CHECK(!frame || frame->size() <= kelsun::kMaxCommandFrameBytes);
    }

    kelsun::CommandListReader reader;
    std::size_t at = 0;
    for (std::size_t piece = 0; at < file.size(); ++piece) {
        const std::size_t length = pieceSizes[piece % pieceSizes.size()];
        reader.Feed(std::string_view(file).substr(at, length));
        at += length;
    }
    const kelsun::CommandList pieces = reader.Finish();
    KELSUN_FUZZ_CHECK(pieces.items == whole.items);
    KELSUN_FUZZ_CHECK(pieces.tooLong == whole.tooLong);
    KELSUN_FUZZ_CHECK(pieces.firstTooLongLine == whole.firstTooLongLine);
    KELSUN_FUZZ_CHECK(pieces.beyondLimit == whole.beyondLimit);
    KELSUN_FUZZ_CHECK(pieces.firstBeyondLimitLine == whole.firstBeyondLimitLine);
    return 0;
}
