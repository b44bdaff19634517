// Table-driven Crc16 against a bit-by-bit reference over the longest write frame's body.
// Prints the time ratio after the usual table; run the release preset for meaningful numbers.

#include "protocol/BitwiseCrc16.h"
#include "protocol/Crc16.h"
#include "protocol/ModbusFrameBuilder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Everything of the longest write frame that its CRC covers.
constexpr std::size_t FrameBody = kelsun::ModbusFrameBuilder::MaxWriteFrameSize - kelsun::Crc16Size;

std::array<std::uint8_t, FrameBody> MakeFrameBody() {
    std::array<std::uint8_t, FrameBody> body{};
    for (std::size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    return body;
}

const std::array<std::uint8_t, FrameBody> Body = MakeFrameBody();

void BM_Crc16Table(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelsun::Crc16(Body));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Body.size()));
}
BENCHMARK(BM_Crc16Table);

void BM_Crc16Bitwise(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelsun::test::BitwiseCrc16(Body));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Body.size()));
}
BENCHMARK(BM_Crc16Bitwise);

// Shows the usual table and remembers each benchmark's CPU time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                cpuTime[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
    }
    std::map<std::string, double> cpuTime;
};

} // namespace

int main(int argc, char** argv) {
    if (kelsun::test::BitwiseCrc16(Body) != kelsun::Crc16(Body)) {
        std::fprintf(stderr, "Crc16 disagrees with the bitwise reference\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto table = reporter.cpuTime.find("BM_Crc16Table");
    const auto bitwise = reporter.cpuTime.find("BM_Crc16Bitwise");
    if (table != reporter.cpuTime.end() && bitwise != reporter.cpuTime.end() && table->second > 0) {
        std::printf("Crc16 over %zu bytes: bitwise / table time ratio = %.2f\n", FrameBody,
                    bitwise->second / table->second);
    }
    return 0;
}
