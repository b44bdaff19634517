// How long read all and write all of a KT320 take over a paced line, against the time their
// bytes need on the wire, and how long the window's event loop stalls meanwhile.
//
//   bench_device_operations [rounds, default 3]
//
// The simulator releases reply bytes at the line's baud rate and answers 5 ms after each
// request; a pseudo-terminal hands the request over at once. Floor: every reply byte x 10 bits /
// baud, plus the latency per transaction.
// Goals: within 1.10 x the floor; no event-loop stall above 50 ms during read all.

#include "CountingPort.h"
#include "device/FakeDeviceView.h"

#include "app/GuiWaiter.h"
#include "config/DeviceConfig.h"
#include "device/ConfigReader.h"
#include "device/ConfigWriter.h"
#include "device/DeviceSession.h"
#include "device/DeviceState.h"
#include "device/Operation.h"
#include "link/DeviceChannel.h"
#include "monitor/TrafficLog.h"
#include "serial/ComboBoxOptions.h"
#include "serial/PosixSerialPort.h"
#include "sim/DeviceSimulator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using namespace kelsun;
using bench::CountingPort;
using bench::WireCounts;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kLatency{5};

struct Timing {
    double seconds = 0;
    double floorSeconds = 0;
    double longestStallMs = 0;
};

// Runs the operation from the event loop with a 1 ms ticker beside it.
// The record and the view carry over from read all to write all, as in the window.
struct Window {
    DeviceState state{.record = {}, .deviceType = DeviceType::Kt320};
    testing::FakeDeviceView view;
};

Timing TimeOperation(DeviceChannel& channel, WireCounts& counts, GuiWaiter& waiter, TrafficLog& log,
                     Window& window, int baud, const std::function<void(DeviceSession&)>& steps) {
    log.ClearLog();
    NoProgress progress;
    Operation operation{channel.Link(), log, waiter, progress, {}};
    DeviceSession session{operation, window.state, window.view};

    Timing timing;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        timing.longestStallMs =
            std::max(timing.longestStallMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    QTimer::singleShot(20, [&] {
        counts = WireCounts{};
        const auto start = Clock::now();
        steps(session);
        timing.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        QTimer::singleShot(50, [] { QCoreApplication::quit(); });
    });
    sinceTick.start();
    ticker.start(1);
    QCoreApplication::exec();
    timing.floorSeconds = bench::FloorSeconds(counts, baud, kLatency);
    for (const FailedStep& step : session.report.steps) {
        const std::string line = FailureLogLine(step);
        std::fprintf(stderr, "step failed: %s\n",
                     line.empty() ? step.reason.c_str() : line.c_str());
    }
    return timing;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    std::printf("%-8s %-10s %9s %9s %11s %13s\n", "baud", "operation", "floor s", "time s",
                "time/floor", "stall ms");
    for (const int baud : {9600, 115200}) {
        SimulatorOptions options;
        options.shaping.latency = kLatency;
        std::string error;
        auto simulator = DeviceSimulator::Start(options, error);
        if (!simulator) {
            std::fprintf(stderr, "simulator: %s\n", error.c_str());
            return 1;
        }
        GuiWaiter waiter;
        WireCounts counts;
        CountingPort port(counts);
        TrafficLog log(std::chrono::system_clock::now);
        DeviceChannel channel(port, log, waiter, [&waiter] { waiter.Wake(); });
        ComboBoxOptions settings = DefaultPortSettings();
        settings.sPort = simulator->PortPath();
        settings.csBaud = std::to_string(baud);
        settings.BaudRate = baud;
        if (!channel.Open(settings).Ok()) {
            std::fprintf(stderr, "cannot open %s\n", simulator->PortPath().c_str());
            return 1;
        }
        Window window;
        window.state.record.SetModbus_Slave_Address(1);
        const struct {
            const char* name;
            std::function<void(DeviceSession&)> steps;
        } operations[] = {{"read all", [](DeviceSession& s) { ReadAll(s); }},
                          {"write all", [](DeviceSession& s) { WriteAll(s); }}};
        for (const auto& op : operations) {
            Timing best;
            best.seconds = 1e9;
            for (int round = 0; round < rounds; ++round) {
                const Timing t =
                    TimeOperation(channel, counts, waiter, log, window, baud, op.steps);
                if (t.seconds < best.seconds) {
                    best = t;
                }
            }
            std::printf("%-8d %-10s %9.3f %9.3f %11.2f %13.1f\n", baud, op.name, best.floorSeconds,
                        best.seconds, best.seconds / best.floorSeconds, best.longestStallMs);
        }
    }
    return 0;
}
