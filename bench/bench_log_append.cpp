// Cost of logging received traffic as it grows: 10^6 receive records of 64 bytes (about 150 MB of
// text, so the default 32 MiB log is trimmed some eighteen times), each followed by a view taking
// what changed (as the window does at every refresh). Reports the median cost per append of the
// first and the last thousand records and their ratio, which stays near 1 when appends do not
// slow down with the length of the log; the longest single append (what the receive thread, and
// a transaction waiting for its reply, can be held up by: a trim); the number of trims, none of
// which hands the view the whole text again; and the memory the log holds against its capacity.
// Once with the default capacity and once with a small one that trims far more often.
#include "monitor/TrafficLog.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using kelsun::LogDelta;
using kelsun::TrafficLog;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 1'000'000;
constexpr int kWindow = 1'000;

// A view that mirrors the log text from its deltas.
struct View {
    std::string shown;
    int trims = 0;
    int resets = 0;
    void Refresh(TrafficLog& log) {
        LogDelta delta = log.TakeAppended();
        if (delta.reset) {
            shown.clear();
            ++resets;
        } else if (!delta.head.empty()) {
            shown.erase(0, delta.dropped);
            shown.insert(0, delta.head);
            ++trims;
        }
        shown += delta.text;
    }
};

// The median cost in a window: robust against the odd append delayed by another process, which
// on a shared machine would otherwise decide the comparison.
double MedianNanoseconds(const std::vector<Clock::duration>& costs, int from, int count) {
    std::vector<Clock::duration> window(costs.begin() + from, costs.begin() + from + count);
    std::nth_element(window.begin(), window.begin() + count / 2, window.end());
    return std::chrono::duration<double, std::nano>(window[static_cast<std::size_t>(count / 2)])
        .count();
}

double MeanNanoseconds(const std::vector<Clock::duration>& costs) {
    Clock::duration total{};
    for (const Clock::duration cost : costs) {
        total += cost;
    }
    return std::chrono::duration<double, std::nano>(total).count() /
           static_cast<double>(costs.size());
}

void Run(const char* name, std::size_t capacity) {
    TrafficLog log([] { return std::chrono::system_clock::now(); }, capacity);
    View view;
    std::array<std::uint8_t, 64> chunk{};
    std::vector<Clock::duration> costs(kRecords);

    Clock::duration longestAppend{};
    for (int i = 0; i < kRecords; ++i) {
        chunk[0] = static_cast<std::uint8_t>(i);
        const auto start = Clock::now();
        log.LogReceiveChunk(chunk, true);
        const auto appended = Clock::now();
        view.Refresh(log);
        costs[static_cast<std::size_t>(i)] = Clock::now() - start;
        longestAppend = std::max(longestAppend, appended - start);
    }

    const double first = MedianNanoseconds(costs, 0, kWindow);
    const double last = MedianNanoseconds(costs, kRecords - kWindow, kWindow);
    const double overall = MeanNanoseconds(costs); // includes the trims
    const std::size_t held = log.MemoryHeld();
    std::printf("%-26s median of first %d: %6.0f ns/append, of last %d: %6.0f ns/append, "
                "ratio %.2f; mean of all %6.0f ns\n",
                name, kWindow, first, kWindow, last, last / first, overall);
    std::printf("%-26s longest append %.1f ms; %d trims, %d times the whole text to the view; "
                "view %s\n",
                "", std::chrono::duration<double, std::milli>(longestAppend).count(), view.trims,
                view.resets, view.shown == log.Text() ? "matches the log" : "DIFFERS FROM THE LOG");
    std::printf("%-26s text %zu bytes, memory held %zu of %zu bytes (%s)\n", "", log.Text().size(),
                held, capacity, held <= capacity ? "under the cap" : "OVER THE CAP");
}

} // namespace

int main() {
    Run("warm-up (not a result)", 1024 * 1024); // code and allocator warm before measuring
    Run("default capacity (32 MiB)", TrafficLog::kDefaultCapacityBytes);
    Run("capacity 1 MiB (trimming)", 1024 * 1024);
    return 0;
}
