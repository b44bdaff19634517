// The production line window ("产线模式") while eight stations on eight paced simulated devices
// (115200 baud) commission device after device, offscreen: a 1 ms timer measures the longest gap
// between its ticks, the longest event-loop stall (goal: <= 50 ms), and how much of it was the
// window's own work (its thread's CPU time) rather than waiting for a core of a busy machine. A
// technician's hand is played by a thread of its own: each device that got its result is unplugged
// and, a moment later, another is plugged into that station.
//
//   QT_QPA_PLATFORM=offscreen bench_line_window [devices per station, default 3]

#include "app/LineTile.h"
#include "app/LineWindow.h"
#include "app/Prompt.h"
#include "serial/LineSettings.h"
#include "serial/PosixSerialPort.h"
#include "sim/DeviceSimulator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kelsun;
using namespace std::chrono_literals;

constexpr std::size_t kStations = 8;
constexpr std::uint32_t kBaud = 115200;
constexpr auto kHandPause = 200ms; // between taking a device away and plugging the next

// CPU time of the calling thread: what the window itself spent, apart from waiting for a core
// on a busy machine.
double GuiThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

class PrintingPrompt : public Prompt {
public:
    using Prompt::Message;
    void Message(const QString& text, const QString&) override {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    }
    bool Confirm(const QString&, const QString&) override { return true; }
    QString ChooseFileToSave(const QString&, const QString&, const QString&) override { return {}; }
    QString ChooseFileToOpen(const QString&, const QString&, const QString&) override { return {}; }
};

// The technician: plugs a device into every station at first, then replaces each device that
// got its result.
class Hand {
public:
    explicit Hand(std::vector<std::string> ports)
        : ports_(std::move(ports)), devices_(ports_.size()) {
        for (std::size_t station = 0; station < ports_.size(); ++station) {
            Plug(station);
        }
        thread_ = std::jthread([this](const std::stop_token& stop) { Run(stop); });
    }
    ~Hand() {
        thread_.request_stop();
        wake_.notify_all();
    }
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    void Replace(std::size_t station) {
        const std::lock_guard lock(mutex_);
        waiting_.push_back(station);
        wake_.notify_all();
    }

private:
    void Plug(std::size_t station) {
        SimulatorOptions options;
        options.linkPath = ports_[station];
        std::string error;
        devices_[station] = DeviceSimulator::Start(options, error);
        if (devices_[station] == nullptr) {
            std::fprintf(stderr, "simulator: %s\n", error.c_str());
            std::exit(1);
        }
    }

    void Run(const std::stop_token& stop) {
        for (;;) {
            std::size_t station = 0;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop.stop_requested() || !waiting_.empty(); });
                if (stop.stop_requested()) {
                    return;
                }
                station = waiting_.front();
                waiting_.pop_front();
            }
            devices_[station].reset();
            std::this_thread::sleep_for(kHandPause);
            Plug(station);
        }
    }

    std::vector<std::string> ports_;
    std::vector<std::unique_ptr<DeviceSimulator>> devices_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::size_t> waiting_;
    std::jthread thread_;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int perStation = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("line.ini"));
    {
        QFile line(file);
        if (!line.open(QIODevice::WriteOnly)) {
            return 1;
        }
        line.write("[Device]\r\nModel=KT320\r\n[Basic]\r\nDevice_ID=0A0B0C0D\r\n");
    }
    std::vector<PortEntry> entries;
    std::vector<std::string> ports;
    for (std::size_t station = 0; station < kStations; ++station) {
        ports.push_back(folder.filePath(QStringLiteral("station%1").arg(station)).toStdString());
        entries.push_back({"station" + std::to_string(station), ports.back()});
    }
    Hand hand(ports);

    // The line settings as the window remembers them: 115200 baud.
    const auto baud =
        std::find(kBaudRateItems.begin(), kBaudRateItems.end(), std::to_string(kBaud));
    QSettings(folder.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("line/baudRate"), static_cast<int>(baud - kBaudRateItems.begin()));

    PrintingPrompt prompt;
    LineWindowLink link;
    link.prompt = &prompt;
    link.ports = [&entries] { return entries; };
    link.portInUse = [] { return std::string(); };
    link.settings = [&folder] {
        return std::make_unique<QSettings>(folder.filePath(QStringLiteral("settings.ini")),
                                           QSettings::IniFormat);
    };
    LineEnvironment environment;
    environment.makePort = [](const std::string&) { return std::make_unique<PosixSerialPort>(); };
    environment.probeInterval = 100ms;
    environment.hostName = "bench";
    link.startLine = EngineStarter(environment);
    link.defaultRecordPlace = folder.filePath(QStringLiteral("records.sqlite"));
    CLineWindow window(std::move(link), nullptr);
    window.show();
    window.SetConfigFile(file);
    window.SetRewritePassed(true); // every simulated device has the same IMEI
    for (const std::string& port : ports) {
        window.CheckPort(QString::fromStdString(port), true);
    }

    QElapsedTimer run;
    std::vector<int> done(kStations, 0);
    int total = 0;
    int passed = 0;
    QObject::connect(&window, &CLineWindow::ResultShown, &window, [&](int station) {
        ++total;
        passed += window.Tile(static_cast<std::size_t>(station)).Colour() == TileColour::Green;
        if (++done[static_cast<std::size_t>(station)] < perStation) {
            hand.Replace(static_cast<std::size_t>(station));
        }
        if (total == static_cast<int>(kStations) * perStation) {
            window.Stop();
        }
    });
    QObject::connect(&window, &CLineWindow::LineEnded, &app, &QApplication::quit);

    QElapsedTimer sinceTick;
    qint64 startStall = -1;
    qint64 longestStall = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    double lastCpu = GuiThreadCpuMs();
    double longestBusy = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = sinceTick.restart();
        const double cpu = GuiThreadCpuMs();
        if (startStall < 0) {
            startStall = gap; // 开始 itself, and drawing the tiles it made
        } else {
            longestStall = std::max(longestStall, gap);
            longestBusy = std::max(longestBusy, cpu - lastCpu);
        }
        lastCpu = cpu;
    });

    run.start();
    sinceTick.start();
    window.Start();
    ticker.start(1);
    if (!window.Running()) {
        return 1;
    }
    app.exec();
    const double seconds = static_cast<double>(run.elapsed()) / 1000.0;
    std::printf(
        "stations %zu at %u baud, devices %d (passed %d) in %.1f s: %.0f devices per hour\n",
        kStations, kBaud, total, passed, seconds, total * 3600.0 / seconds);
    std::printf("longest event-loop stall while the stations run: %lld ms (goal <= 50 ms)\n",
                static_cast<long long>(longestStall));
    std::printf("  of which the window's own work (its thread's CPU time between two ticks): "
                "%.1f ms\n",
                longestBusy);
    std::printf("开始 (checks the line, opens the record store, draws the tiles): %lld ms\n",
                static_cast<long long>(startStall));
    return 0;
}
