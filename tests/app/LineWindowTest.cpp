#include "app/LineWindow.h"
#include "GuiTestSupport.h"
#include "app/LineTile.h"
#include "serial/PosixSerialPort.h"
#include "sim/DeviceSimulator.h"

#include <QCloseEvent>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kelsun {
namespace {

using namespace std::chrono_literals;

// A started line that does nothing by itself: the test tells its observer what the stations do,
// from a thread of its own as a station would, and ends it.
class ScriptedRun : public LineRun {
public:
    ScriptedRun(LineObserver& observer, std::atomic<bool>& stopAsked)
        : observer(observer), stopAsked_(stopAsked) {}
    void Stop() override {
        const std::lock_guard lock(mutex_);
        stopAsked_ = true;
        ended_ = true;
        changed_.notify_all();
    }
    void Wait() override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ended_; });
    }

    LineObserver& observer;

private:
    std::atomic<bool>& stopAsked_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
};

DeviceResult Passed(std::size_t station, std::string serialNumber, std::string imei) {
    DeviceResult result;
    result.station = station;
    result.serialNumber = std::move(serialNumber);
    result.imei = std::move(imei);
    return result;
}

DeviceResult Failed(std::size_t station, DeviceFailure failure, std::string detail) {
    DeviceResult result;
    result.station = station;
    result.failure = failure;
    result.detail = std::move(detail);
    return result;
}

class LineWindowTest : public test::GuiTest {
protected:
    LineWindowTest() {
        ports = {
            {"ttyUSB0", "/dev/ttyUSB0"}, {"ttyUSB1", "/dev/ttyUSB1"}, {"ttyUSB2", "/dev/ttyUSB2"}};
        configFile = folder.filePath(QStringLiteral("line.ini"));
        QFile file(configFile);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Device]\r\nModel=KT320\r\n[LineValues]\r\nClient_ID=dev-{counter:04}\r\n");
    }

    LineWindowLink Link() {
        LineWindowLink link;
        link.prompt = &prompt;
        link.ports = [this] { return ports; };
        link.portInUse = [this] { return portInUse; };
        link.settings = [this] {
            return std::make_unique<QSettings>(folder.filePath(QStringLiteral("settings.ini")),
                                               QSettings::IniFormat);
        };
        link.startLine = [this](std::shared_ptr<const LinePlan> plan, LineObserver& observer) {
            startedPlan = std::move(plan);
            auto started = std::make_unique<ScriptedRun>(observer, stopAsked);
            run = started.get();
            return started;
        };
        link.defaultRecordPlace = folder.filePath(QStringLiteral("data/records.sqlite"));
        link.clock = [this] { return now; };
        return link;
    }

    std::unique_ptr<CLineWindow> OpenWindow() {
        auto window = std::make_unique<CLineWindow>(Link(), nullptr);
        window->show();
        return window;
    }

    // Two stations running: ttyUSB0 and ttyUSB2.
    std::unique_ptr<CLineWindow> StartTwoStations() {
        auto window = OpenWindow();
        window->SetConfigFile(configFile);
        window->CheckPort(QStringLiteral("/dev/ttyUSB0"), true);
        window->CheckPort(QStringLiteral("/dev/ttyUSB2"), true);
        window->Start();
        EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
        EXPECT_NE(run, nullptr);
        return window;
    }

    // Tells the window from a station's thread, then lets the GUI thread take what was posted.
    template <typename Script> void FromStation(Script script) {
        std::thread station([&] { script(run->observer); });
        station.join();
        QCoreApplication::sendPostedEvents();
    }

    void EndRun(CLineWindow& window) {
        QSignalSpy ended(&window, &CLineWindow::LineEnded);
        window.Stop();
        ASSERT_TRUE(ended.wait(5000));
    }

    QTemporaryDir folder;
    QString configFile;
    test::RecordingPrompt prompt;
    std::vector<PortEntry> ports;
    std::string portInUse;
    std::chrono::system_clock::time_point now{std::chrono::hours(1000)};
    std::shared_ptr<const LinePlan> startedPlan;
    ScriptedRun* run = nullptr; // while the window runs it
    std::atomic<bool> stopAsked = false;
};

TEST_F(LineWindowTest, TilesFollowEachStationThroughPassAndFailure) {
    auto window = StartTwoStations();
    ASSERT_EQ(window->TileCount(), 2U);
    EXPECT_EQ(window->Tile(1).Title(), QStringLiteral("等待设备"));
    EXPECT_EQ(window->Tile(1).Body(), QStringLiteral("/dev/ttyUSB2"));
    EXPECT_EQ(window->Tile(1).Colour(), TileColour::Grey);

    FromStation([](LineObserver& observer) {
        observer.PhaseChanged(0, StationPhase::Working);
        observer.PhaseChanged(1, StationPhase::Working);
    });
    EXPECT_EQ(window->Tile(0).Title(), QStringLiteral("正在写入"));
    EXPECT_EQ(window->Tile(0).Colour(), TileColour::Blue);

    FromStation([](LineObserver& observer) {
        observer.DeviceFinished(Passed(0, "SN0001", "861234567890123"));
        observer.PhaseChanged(0, StationPhase::WaitingForRemoval);
        observer.DeviceFinished(
            Failed(1, DeviceFailure::VerifyFailed, "MQTT 页 Client_ID：写入 dev-0002，读回 dev"));
        observer.PhaseChanged(1, StationPhase::WaitingForRemoval);
        observer.PhaseChanged(1, StationPhase::WaitingForDevice);
    });
    const LineTile& passed = window->Tile(0);
    EXPECT_EQ(passed.Colour(), TileColour::Green);
    EXPECT_EQ(passed.Title(), QStringLiteral("合格"));
    EXPECT_TRUE(passed.Body().contains(QStringLiteral("SN0001")));
    EXPECT_TRUE(passed.Body().contains(QStringLiteral("861234567890123")));
    EXPECT_EQ(passed.Hint(), QStringLiteral("取走设备"));
    // The failure stays up while the station waits for the next device.
    const LineTile& failed = window->Tile(1);
    EXPECT_EQ(failed.Colour(), TileColour::Red);
    EXPECT_EQ(failed.Title(), QStringLiteral("失败"));
    EXPECT_EQ(failed.Body(),
              QStringLiteral("读回不一致：MQTT 页 Client_ID：写入 dev-0002，读回 dev"));
    EXPECT_EQ(failed.Hint(), QStringLiteral("等待设备"));

    FromStation([](LineObserver& observer) { observer.PhaseChanged(1, StationPhase::Working); });
    EXPECT_EQ(window->Tile(1).Colour(), TileColour::Blue);
    EXPECT_EQ(window->Tile(1).Hint(), QString());

    FromStation([](LineObserver& observer) { observer.StationFailed(0, "数据库已满"); });
    EXPECT_EQ(window->Tile(0).Colour(), TileColour::Red);
    EXPECT_TRUE(window->Tile(0).Body().contains(QStringLiteral("数据库已满")));
    EndRun(*window);
}

TEST_F(LineWindowTest, CountersAndRatePerHourFollowFinishedDevices) {
    auto window = StartTwoStations();
    EXPECT_EQ(window->CountersText(), QStringLiteral("合格 0    失败 0    总数 0    每小时 0"));

    // The first device after ten seconds counts a whole minute, not 360 an hour.
    now += 10s;
    FromStation([](LineObserver& observer) { observer.DeviceFinished(Passed(0, "A", "")); });
    EXPECT_EQ(window->CountersText(), QStringLiteral("合格 1    失败 0    总数 1    每小时 60"));

    now += 30min - 10s;
    FromStation([](LineObserver& observer) {
        observer.DeviceFinished(Passed(1, "B", ""));
        observer.DeviceFinished(Failed(0, DeviceFailure::NoAnswer, ""));
        observer.DeviceFinished(Passed(0, "C", ""));
    });
    EXPECT_EQ(window->CountersText(), QStringLiteral("合格 3    失败 1    总数 4    每小时 8"));
    EndRun(*window);
}

TEST_F(LineWindowTest, ClosingWhileRunningAsksThenStopsEveryStation) {
    auto window = StartTwoStations();
    prompt.answers = {false};
    QCloseEvent refused;
    QCoreApplication::sendEvent(window.get(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_TRUE(window->Running());
    EXPECT_FALSE(stopAsked);
    ASSERT_EQ(prompt.questions.size(), 1);

    QSignalSpy ended(window.get(), &CLineWindow::LineEnded);
    prompt.answers = {true};
    QCloseEvent accepted;
    QCoreApplication::sendEvent(window.get(), &accepted);
    EXPECT_TRUE(accepted.isAccepted());
    EXPECT_TRUE(stopAsked);
    // The stations are waited for on a worker: the window learns of their end by an event.
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_FALSE(window->Running());
    EXPECT_EQ(window->StatusText(), QStringLiteral("产线已停止"));
}

TEST_F(LineWindowTest, StartRefusesWithEveryProblemAndStartsNothing) {
    auto window = OpenWindow();
    QFile other(folder.filePath(QStringLiteral("other.ini")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("[Device]\r\nModel=KT999\r\n");
    other.close();
    window->SetConfigFile(other.fileName());
    EXPECT_EQ(window->FileSummary(), QStringLiteral("型号：KT999（未知型号）"));
    window->CheckPort(QStringLiteral("/dev/ttyUSB1"), true);
    // The main window opened the ticked port after it was ticked.
    portInUse = "/dev/ttyUSB1";
    window->Start();

    ASSERT_EQ(prompt.messages.size(), 1);
    const QStringList lines = prompt.messages[0].split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << prompt.messages[0].toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("产线未开始，请先解决以下问题："));
    EXPECT_EQ(lines[1], QStringLiteral("/dev/ttyUSB1 正由主窗口使用，不能作为工位"));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("Model="))) << lines[2].toStdString();
    EXPECT_EQ(startedPlan, nullptr);
    EXPECT_FALSE(window->Running());
    EXPECT_EQ(window->TileCount(), 0U);
}

TEST_F(LineWindowTest, PortOfTheMainWindowCannotBeTickedAndChoicesAreRemembered) {
    portInUse = "/dev/ttyUSB1";
    {
        auto window = StartTwoStations();
        window->CheckPort(QStringLiteral("/dev/ttyUSB1"), true);
        EXPECT_EQ(startedPlan->options.ports,
                  (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB2"}));
        EndRun(*window);
        window->RefreshPorts();
        window->Start();
        EXPECT_EQ(startedPlan->options.ports,
                  (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB2"}));
        EndRun(*window);
    }
    {
        auto window = OpenWindow();
        EXPECT_TRUE(window->FileSummary().startsWith(
            QStringLiteral("型号：KT320\n值模板：[MQTT] Client_ID = dev-{counter:04}")))
            << window->FileSummary().toStdString();
        window->Start();
        ASSERT_TRUE(window->Running());
        EXPECT_EQ(startedPlan->options.configFile, configFile.toStdString());
        EXPECT_EQ(startedPlan->options.ports,
                  (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB2"}));
        EndRun(*window);
    }
    // A shared database's password stays out of the window, also when it cannot be reached.
    Link().settings()->setValue(QStringLiteral("line/database"),
                                QStringLiteral("postgresql://line:s3cret@127.0.0.1:1/kelsun"));
    auto window = OpenWindow();
    EXPECT_EQ(window->RecordPlaceShown(),
              QStringLiteral("postgresql://line:***@127.0.0.1:1/kelsun"));
    EXPECT_EQ(window->RecordPlace(), QStringLiteral("postgresql://line:s3cret@127.0.0.1:1/kelsun"));
    window->Start();
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_FALSE(prompt.messages[0].contains(QStringLiteral("s3cret")))
        << prompt.messages[0].toStdString();
    EXPECT_FALSE(window->Running());
}

TEST_F(LineWindowTest, TheEngineCommissionsASimulatedDeviceAndTheTileShowsPassed) {
    SimulatorOptions options;
    options.device.model = DeviceType::Kt320;
    options.linkPath = folder.filePath(QStringLiteral("station0")).toStdString();
    std::string error;
    const auto device = DeviceSimulator::Start(options, error);
    ASSERT_NE(device, nullptr) << error;
    ports = {{"station0", options.linkPath}};
    QFile file(configFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Device]\r\nModel=KT320\r\n[Basic]\r\nDevice_ID=0A0B0C0D\r\n");
    file.close();

    LineWindowLink link = Link();
    LineEnvironment environment;
    environment.makePort = [](const std::string&) { return std::make_unique<PosixSerialPort>(); };
    environment.probeInterval = 50ms;
    environment.hostName = "test";
    link.startLine = EngineStarter(environment);
    CLineWindow window(std::move(link), nullptr);
    window.SetConfigFile(configFile);
    window.CheckPort(QString::fromStdString(options.linkPath), true);
    QSignalSpy shown(&window, &CLineWindow::ResultShown);
    window.Start();
    ASSERT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join('\n').toStdString();
    ASSERT_TRUE(shown.wait(60000));
    EXPECT_EQ(window.Tile(0).Title(), QStringLiteral("合格"))
        << window.Tile(0).Body().toStdString();
    EXPECT_EQ(window.Tile(0).Colour(), TileColour::Green);
    EXPECT_TRUE(window.CountersText().startsWith(QStringLiteral("合格 1    失败 0    总数 1")));

    QSignalSpy exported(&window, &CLineWindow::RecordsExported);
    const QString csv = folder.filePath(QStringLiteral("records.csv"));
    ASSERT_TRUE(window.ExportRecords(csv));
    ASSERT_TRUE(exported.wait(10000));
    EXPECT_EQ(exported[0][1].toString(), QString());
    QFile records(csv);
    ASSERT_TRUE(records.open(QIODevice::ReadOnly));
    EXPECT_TRUE(records.readAll().contains(",passed,"));

    QSignalSpy ended(&window, &CLineWindow::LineEnded);
    window.Stop();
    ASSERT_TRUE(ended.wait(10000));
}

} // namespace
} // namespace kelsun
