// What the receive thread costs while an open port is quiet, and how fast a received byte
// reaches a transaction waiting on the reply collector.
//
//   bench_receive_idle [idle seconds, default 10] [latency samples, default 1000]
//
// Idle: a pseudo-terminal port is opened and watched, then left quiet. The receive
// thread's CPU time and its wake-ups (voluntary context switches: each is one sleep that
// ended) over the idle period come from /proc/self/task/<tid>/{schedstat,status}.
// Goals: at most 0.2 % of one core and at most 10 wake-ups per second.
//
// Latency: a byte written on the device side, timed until WaitForChange returns in the
// waiting thread. Goal: median below 0.5 ms.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "serial/PosixSerialPort.h"
#include "serial/ReceiveThread.h"
#include "serial/ReplyCollector.h"

namespace {

using namespace kelsun;
using SteadyClock = std::chrono::steady_clock;

struct ThreadUsage {
    double cpuSeconds = 0;
    long long wakeups = 0;
    bool complete = false; // both files could be read
};

ThreadUsage ReadUsage(pid_t tid) {
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    ThreadUsage usage;
    std::ifstream schedstat(task + "/schedstat");
    unsigned long long runNs = 0;
    const bool haveCpu = static_cast<bool>(schedstat >> runNs);
    usage.cpuSeconds = static_cast<double>(runNs) / 1e9;
    std::ifstream status(task + "/status");
    bool haveWakeups = false;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
            usage.wakeups = std::atoll(line.c_str() + line.find(':') + 1);
            haveWakeups = true;
        }
    }
    usage.complete = haveCpu && haveWakeups;
    return usage;
}

int OpenMaster(std::string& slavePath) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0) {
        return -1;
    }
    slavePath = name;
    return master;
}

double Percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
    const int idleSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int sampleCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;

    std::string slavePath;
    const int master = OpenMaster(slavePath);
    if (master < 0) {
        std::perror("pseudo-terminal");
        return 1;
    }
    PosixSerialPort port;
    const SerialStatus opened = port.Open(slavePath, {115200, 8, StopBits::One, Parity::None});
    if (!opened.Ok()) {
        std::fprintf(stderr, "open %s: %s\n", slavePath.c_str(), opened.Message().c_str());
        return 1;
    }

    ReplyCollector collector;
    std::atomic<pid_t> receiveTid = 0;
    ReceiveThread thread([&](std::span<const std::uint8_t> chunk) {
        receiveTid = ::gettid();
        collector.OnReceiveChunk(chunk);
    });
    thread.Watch(port);

    // One byte through, to learn the receive thread's id.
    std::uint64_t seen = collector.BeginRequest();
    const std::uint8_t probe = 0x01;
    if (::write(master, &probe, 1) != 1 ||
        collector.WaitForChange(seen, SteadyClock::now() + std::chrono::seconds(5)) == seen) {
        std::fprintf(stderr, "the receive thread did not deliver\n");
        return 1;
    }

    const ThreadUsage before = ReadUsage(receiveTid);
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const ThreadUsage after = ReadUsage(receiveTid);
    if (!before.complete || !after.complete) {
        std::fprintf(stderr, "cannot read the receive thread's usage from /proc\n");
        return 1;
    }
    const double cpuPercent = (after.cpuSeconds - before.cpuSeconds) / idleSeconds * 100.0;
    const double wakeupsPerSecond =
        static_cast<double>(after.wakeups - before.wakeups) / idleSeconds;
    std::printf("idle %d s with an open quiet port:\n", idleSeconds);
    std::printf("  receive thread CPU  %.4f %% of a core   (goal <= 0.2 %%)  %s\n", cpuPercent,
                cpuPercent <= 0.2 ? "ok" : "MISSED");
    std::printf("  wake-ups            %.2f per second    (goal <= 10)     %s\n", wakeupsPerSecond,
                wakeupsPerSecond <= 10 ? "ok" : "MISSED");

    std::vector<double> latenciesMs;
    latenciesMs.reserve(static_cast<std::size_t>(sampleCount));
    for (int i = 0; i < sampleCount; ++i) {
        seen = collector.BeginRequest();
        const auto written = SteadyClock::now();
        if (::write(master, &probe, 1) != 1) {
            std::perror("write");
            return 1;
        }
        if (collector.WaitForChange(seen, SteadyClock::now() + std::chrono::seconds(5)) == seen) {
            std::fprintf(stderr, "sample %d: no delivery\n", i);
            return 1;
        }
        latenciesMs.push_back(
            std::chrono::duration<double, std::milli>(SteadyClock::now() - written).count());
    }
    const double median = Percentile(latenciesMs, 0.5);
    std::printf("byte written -> waiter woken, %d samples:\n", sampleCount);
    std::printf("  median %.3f ms   (goal < 0.5 ms)  %s\n", median, median < 0.5 ? "ok" : "MISSED");
    std::printf("  p90 %.3f ms   p99 %.3f ms   max %.3f ms\n", Percentile(latenciesMs, 0.9),
                Percentile(latenciesMs, 0.99), Percentile(latenciesMs, 1.0));

    thread.Unwatch();
    port.Close();
    ::close(master);
    return 0;
}
