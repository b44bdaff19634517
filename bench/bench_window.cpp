// The window's side of the traffic, offscreen:
//
// 1. Log view: 10^6 receive records of 64 bytes appended to the traffic log (about 150 MB of
//    text through the 32 MiB log: some eighteen trims), the view refreshed after each one (the
//    worst case: a refresh per chunk). The cost of an append + refresh must stay flat from the
//    first to the last thousand, a trim must not freeze the view (longest append + refresh),
//    and the process's resident memory stay near the log's cap plus its view.
//
// 2. Event-loop stall: a 40-transaction read against the simulated device (9600 baud,
//    5 ms latency) run from a slot, while a 1 ms timer measures the longest gap between
//    its ticks. With the GUI waiter the window keeps running; a blocking waiter, as a
//    design that sleeps on the GUI thread would, stalls it for the whole sequence.
//    Goal: longest stall <= 50 ms.
//
//   QT_QPA_PLATFORM=offscreen bench_window

#include "ResidentMemory.h"

#include "app/GuiWaiter.h"
#include "app/LogView.h"
#include "link/BlockingWaiter.h"
#include "link/DeviceChannel.h"
#include "monitor/TrafficLog.h"
#include "protocol/RegisterRows.h"
#include "serial/ComboBoxOptions.h"
#include "serial/PosixSerialPort.h"
#include "sim/DeviceSimulator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace kelsun;
using Clock = std::chrono::steady_clock;
using bench::ResidentMiB;

constexpr int kRecords = 1'000'000;
constexpr int kSample = 1000;
constexpr int kEventLoopTurn = 100;
constexpr int kTransactions = 40;

double MedianMicroseconds(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2),
                     values.end());
    return values[values.size() / 2];
}

void BenchLogView() {
    TrafficLog log(std::chrono::system_clock::now);
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.resize(600, 300);
    edit.show();
    LogView view(log, edit);
    std::array<std::uint8_t, 64> chunk{};
    std::vector<double> first;
    std::vector<double> last;
    double longest = 0;
    for (int i = 0; i < kRecords; ++i) {
        chunk[0] = static_cast<std::uint8_t>(i);
        const auto start = Clock::now();
        log.LogReceiveChunk(chunk, true);
        view.Refresh();
        const double micros =
            std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        longest = std::max(longest, micros);
        // The window's event loop turns between refreshes; starved of it, Qt's posted events
        // (layout and scroll-bar updates) pile up and look like memory the view keeps.
        if (i % kEventLoopTurn == 0) {
            QCoreApplication::processEvents();
        }
        if (i < kSample) {
            first.push_back(micros);
        } else if (i >= kRecords - kSample) {
            last.push_back(micros);
        }
    }
    const double firstMedian = MedianMicroseconds(first);
    const double lastMedian = MedianMicroseconds(last);
    std::printf("log view, %d receive records, refresh after each:\n", kRecords);
    std::printf("  median append+refresh: first thousand %.1f us, last thousand %.1f us, ratio "
                "%.2f (goal: flat)\n",
                firstMedian, lastMedian, lastMedian / firstMedian);
    std::printf("  longest append+refresh (a trim among them) %.1f ms\n", longest / 1000);
    std::printf("  log %.1f MiB of the %.0f MiB cap; process resident %.0f MiB\n",
                static_cast<double>(log.Text().size()) / 1048576.0,
                TrafficLog::kDefaultCapacityBytes / 1048576.0, ResidentMiB());
}

// The same with the whole text set again at every refresh, over fewer records: its cost grows
// with the log.
void BenchFullReset() {
    constexpr int kResetRecords = 3000;
    constexpr int kResetSample = 100;
    TrafficLog log(std::chrono::system_clock::now);
    QPlainTextEdit edit;
    edit.resize(600, 300);
    edit.show();
    std::array<std::uint8_t, 16> chunk{};
    std::vector<double> first;
    std::vector<double> last;
    for (int i = 0; i < kResetRecords; ++i) {
        const auto start = Clock::now();
        log.LogReceiveChunk(chunk, true);
        edit.setPlainText(QString::fromStdString(log.Text()));
        const double micros =
            std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (i < kResetSample) {
            first.push_back(micros);
        } else if (i >= kResetRecords - kResetSample) {
            last.push_back(micros);
        }
    }
    const double firstMedian = MedianMicroseconds(first);
    const double lastMedian = MedianMicroseconds(last);
    std::printf("  for contrast, the whole text set at every refresh, %d records: first hundred "
                "%.1f us, last hundred %.1f us, ratio %.1f\n",
                kResetRecords, firstMedian, lastMedian, lastMedian / firstMedian);
}

// Runs the read sequence from a slot and returns the longest gap between 1 ms ticks.
double LongestStallMs(DeviceChannel& channel) {
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    int answered = 0;
    QTimer::singleShot(20, [&] {
        for (int i = 0; i < kTransactions; ++i) {
            const std::size_t row = static_cast<std::size_t>(i) % (PortRow::SubscribeTopic + 1);
            answered += channel.Link().ReadRegister({PortIndex::DevicePort1, 1}, row).Ok() ? 1 : 0;
        }
        // Quit later, so that the ticks after the sequence measure how long it held the loop.
        QTimer::singleShot(50, [] { QCoreApplication::quit(); });
    });
    sinceTick.start();
    ticker.start(1);
    QCoreApplication::exec();
    if (answered != kTransactions) {
        std::fprintf(stderr, "only %d of %d transactions answered\n", answered, kTransactions);
    }
    return longest;
}

double StallWith(bool guiWaiter) {
    SimulatorOptions options;
    options.device.startInConfigMode = true;
    options.shaping.latency = std::chrono::milliseconds(5);
    std::string error;
    auto simulator = DeviceSimulator::Start(options, error);
    if (!simulator) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        std::exit(1);
    }
    TrafficLog log(std::chrono::system_clock::now);
    GuiWaiter gui;
    BlockingWaiter blocking;
    Waiter& waiter = guiWaiter ? static_cast<Waiter&>(gui) : blocking;
    PosixSerialPort serialPort;
    DeviceChannel channel(serialPort, log, waiter, [&gui] { gui.Wake(); });
    ComboBoxOptions port = DefaultPortSettings();
    port.sPort = simulator->PortPath();
    if (!channel.Open(port).Ok()) {
        std::fprintf(stderr, "cannot open %s\n", port.sPort.c_str());
        std::exit(1);
    }
    return LongestStallMs(channel);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BenchLogView();
    BenchFullReset();
    const double gui = StallWith(true);
    const double blocking = StallWith(false);
    std::printf("event loop during %d transactions at 9600 baud:\n", kTransactions);
    std::printf("  longest stall with the GUI waiter %.1f ms (goal <= 50 ms); blocking waits "
                "%.1f ms\n",
                gui, blocking);
    return 0;
}
