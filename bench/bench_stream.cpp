// The real main window (offscreen) showing what a pseudo-terminal streams into its open port:
//
// 1. A gapless stream at 115200 baud's wire rate: 64 bytes every 5 ms (12.8 kB/s, a little above
//    the 11.5 kB/s of 115200 baud 8N1), never a pause long enough to end the receive record, so
//    the log's last record grows for the whole run.
// 2. A burst: 4 MB written as fast as the terminal takes it.
//
// For each: the longest event-loop stall (gap between 1 ms timer ticks: how long a click would
// wait), the process's CPU time against the wall time (one core = 100 %), the largest resident
// memory, and whether every byte reached the log.
// Goals: stall <= 100 ms, CPU below one core, memory bounded (the log's cap plus its view).
//
//   QT_QPA_PLATFORM=offscreen bench_stream [stream seconds, default 20; README: 600]

#include "ResidentMemory.h"

#include "app/KelsunDlg.h"
#include "app/LaunchOptions.h"
#include "app/Prompt.h"
#include "app/WindowServices.h"
#include "serial/PortEnumerator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kelsun;
using Clock = std::chrono::steady_clock;
using bench::ResidentMiB;
using std::chrono::milliseconds;

constexpr int kOpenButton = 1012;
constexpr int kLogControl = 1003;
constexpr std::size_t kStreamChunk = 64;
constexpr milliseconds kStreamPeriod{5};
constexpr std::size_t kBurstBytes = 4'000'000;

class SilentPrompt final : public Prompt {
public:
    void Message(const QString&, const QString&) override {}
    bool Confirm(const QString&, const QString&) override { return false; }
    QString ChooseFileToSave(const QString&, const QString&, const QString&) override { return {}; }
    QString ChooseFileToOpen(const QString&, const QString&, const QString&) override { return {}; }
};

class NoPorts final : public PortEnumerator {
public:
    std::optional<std::vector<PortEntry>> EnumeratePorts() override {
        return std::vector<PortEntry>{};
    }
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Figures {
    double seconds = 0;
    double longestStallMs = 0;
    double cpuShare = 0;
    double peakResidentMiB = 0;
};

// Runs the event loop while `feed` writes into the terminal on a thread of its own, until the
// feed has ended and the log control has stopped growing.
Figures Measure(QPlainTextEdit& log, const std::function<void()>& feed) {
    Figures figures;
    std::atomic<bool> fed = false;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        figures.longestStallMs =
            std::max(figures.longestStallMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    int lastCount = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        figures.peakResidentMiB = std::max(figures.peakResidentMiB, ResidentMiB());
        const int count = log.document()->characterCount();
        if (fed && count == lastCount) {
            QCoreApplication::quit();
        }
        lastCount = count;
    });
    const double cpuBefore = CpuSeconds();
    const auto start = Clock::now();
    std::thread writer([&] {
        feed();
        fed = true;
    });
    sinceTick.start();
    ticker.start(1);
    watch.start(500);
    QCoreApplication::exec();
    writer.join();
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.cpuShare = (CpuSeconds() - cpuBefore) / figures.seconds;
    return figures;
}

void WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written <= 0) {
            std::perror("write");
            std::exit(1);
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

void Print(const char* what, const Figures& f, std::size_t sent, std::size_t loggedDigits) {
    std::printf("%s: %.1f s, longest event-loop stall %.1f ms (goal <= 100 ms), CPU %.0f %% of "
                "a core, peak resident %.0f MiB; %zu bytes sent, %s\n",
                what, f.seconds, f.longestStallMs, 100 * f.cpuShare, f.peakResidentMiB, sent,
                loggedDigits >= 2 * sent ? "all in the log" : "NOT ALL IN THE LOG");
    std::fflush(stdout);
}

// Hex digits in the window's log (its text less stamps and status lines, which are few). The
// control shows only the log's newest lines; saving takes the log.
std::size_t LoggedCharacters(CKelsunDlg& window) {
    return window.Log().Text().size();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int streamSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
        ::ptsname_r(master, name, sizeof name) != 0) {
        std::perror("pseudo-terminal");
        return 1;
    }
    SilentPrompt prompt;
    NoPorts ports;
    WindowServices services;
    services.prompt = &prompt;
    services.portEnumerator = &ports;
    services.watchHotPlug = false;
    services.programDir = "/nonexistent";
    services.settingsFile =
        QDir::temp().filePath(QStringLiteral("kelsun-bench-stream.ini")).toStdString();
    LaunchOptions launch;
    launch.extraPorts = {name};
    CKelsunDlg window(services, launch);
    window.show();
    // Opening identifies the device: nothing answers on this terminal, so it says so and stays
    // open.
    static_cast<QAbstractButton*>(window.Control(kOpenButton))->click();
    auto& log = *static_cast<QPlainTextEdit*>(window.Control(kLogControl));
    // The window's requests must be read off the terminal; the pipe ends the reader.
    int stopDrain[2] = {-1, -1};
    if (::pipe(stopDrain) != 0) {
        std::perror("pipe");
        return 1;
    }
    std::thread drain([master, stop = stopDrain[0]] {
        std::uint8_t buffer[256];
        pollfd fds[2] = {{master, POLLIN, 0}, {stop, POLLIN, 0}};
        while (::poll(fds, 2, -1) > 0 && fds[1].revents == 0 &&
               ::read(master, buffer, sizeof buffer) > 0) {
        }
    });

    // The same window with nothing coming in: what the shared machine's load alone costs.
    const Figures idle = Measure(log, [] { std::this_thread::sleep_for(std::chrono::seconds(5)); });
    Print("idle, for comparison", idle, 0, 0);

    std::vector<std::uint8_t> chunk(kStreamChunk);
    const std::size_t streamChunks = static_cast<std::size_t>(streamSeconds) * 1000 /
                                     static_cast<std::size_t>(kStreamPeriod.count());
    std::size_t before = LoggedCharacters(window);
    const Figures stream = Measure(log, [&] {
        auto next = Clock::now();
        for (std::size_t i = 0; i < streamChunks; ++i) {
            std::fill(chunk.begin(), chunk.end(), static_cast<std::uint8_t>(i));
            WriteAll(master, chunk.data(), chunk.size());
            next += kStreamPeriod; // the schedule is the stream's rate, not a synchronisation
            std::this_thread::sleep_until(next);
        }
    });
    const std::size_t streamBytes = streamChunks * kStreamChunk;
    Print("gapless stream, 64 bytes every 5 ms", stream, streamBytes,
          LoggedCharacters(window) - before);

    before = LoggedCharacters(window);
    const std::vector<std::uint8_t> burst(kBurstBytes, 0xA5);
    const Figures flood = Measure(log, [&] { WriteAll(master, burst.data(), burst.size()); });
    Print("4 MB burst", flood, kBurstBytes, LoggedCharacters(window) - before);

    ::close(stopDrain[1]);
    drain.join();
    ::close(stopDrain[0]);
    ::close(master);
    return 0;
}
