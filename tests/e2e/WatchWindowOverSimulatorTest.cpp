// The readings chart ("监测") over the simulated device, through the main window's port: the
// chart gets the device's points, missed readings are marked, readings wait for device
// operations, and sampling stops when the port closes or goes away.
#include "WindowOverSimulator.h"

#include "app/WatchDialog.h"
#include "protocol/RegisterRows.h"
#include "protocol/RegisterTables.h"
#include "sim/FactoryDefaults.h"
#include "view/MainWindowControls.h"

#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace kelsun {
namespace {

constexpr int kWaitMs = 10000;

// Whether a received frame reads the signal strength or the readings (the watch's requests).
bool IsWatchFrame(const std::vector<std::uint8_t>& frame) {
    const auto first = static_cast<std::uint16_t>(frame.size() > 3 ? frame[2] << 8 | frame[3] : 0);
    return frame.size() > 3 && frame[0] == 0xFF &&
           (first == BroadcastRegisterTable[BroadcastRow::SignalStrength].address ||
            first == BroadcastRegisterTable[BroadcastRow::Readings].address);
}

class WatchWindowOverSimulator : public test::WindowOverSimulator {
protected:
    explicit WatchWindowOverSimulator(std::string_view model = "kt310b")
        : WindowOverSimulator(model) {}

    // Opens the port and the chart, with the period set and sampling started.
    CWatchDialog* OpenWatch(int periodSeconds) {
        Click(MainControl::OpenPortButton);
        EXPECT_TRUE(dialog->PortOpen()) << prompt.messages.join("|").toStdString();
        Click(MainControl::WatchButton);
        const auto windows = dialog->findChildren<CWatchDialog*>();
        EXPECT_EQ(windows.size(), 1);
        if (windows.size() != 1) {
            return nullptr;
        }
        CWatchDialog* watch = windows.front();
        watch->findChild<QSpinBox*>(QStringLiteral("spinPeriod"))->setValue(periodSeconds);
        simulator->ClearReceivedFrames();
        QTest::mouseClick(StartButton(*watch), Qt::LeftButton);
        return watch;
    }
    static QPushButton* StartButton(const CWatchDialog& watch) {
        return watch.findChild<QPushButton*>(QStringLiteral("buttonStart"));
    }
    static bool WaitForSamples(const CWatchDialog& watch, std::size_t count) {
        return QTest::qWaitFor(
            [&watch, count] { return watch.Sampler().History().Samples().size() >= count; },
            kWaitMs);
    }
};

TEST_F(WatchWindowOverSimulator, TheChartGetsTheDevicesPointsAndMarksMissedReadings) {
    CWatchDialog* watch = OpenWatch(1);
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(StartButton(*watch)->text(), QStringLiteral("暂停"));
    // The first reading is taken at once.
    ASSERT_EQ(watch->Sampler().History().Samples().size(), 1U);
    watch->ReplotNow();
    ASSERT_EQ(watch->SignalSeries().count(), 1);
    EXPECT_EQ(watch->SignalSeries().at(0).y(), SimulatedSignalLevel);
    ASSERT_EQ(watch->TemperatureSeries().count(), 1);
    EXPECT_EQ(watch->TemperatureSeries().at(0).y(), SimulatedTemperature / 100.0);
    EXPECT_TRUE(watch->StatsText().contains(QStringLiteral("信号强度：当前 23  最小 23  最大 23")))
        << watch->StatsText().toStdString();
    // The reading went through the window's link: it is in the traffic log.
    EXPECT_TRUE(LogText().contains(QStringLiteral("FF04")));

    // The device falls silent: the next sample is missing, marked, and drawn nowhere.
    simulator->SetFault(InjectedFault::Silent);
    ASSERT_TRUE(WaitForSamples(*watch, 2));
    watch->ReplotNow();
    EXPECT_EQ(watch->SignalSeries().count(), 1);
    ASSERT_EQ(watch->MissedSeries().count(), 1);
    EXPECT_TRUE(watch->Sampler().Running());
    EXPECT_TRUE(watch->StatsText().contains(QStringLiteral("未读到 1")));

    QTemporaryDir folder;
    const QString csvPath = folder.filePath(QStringLiteral("watch.csv"));
    QSignalSpy exported(watch, &CWatchDialog::CsvExported);
    ASSERT_TRUE(watch->ExportCsv(csvPath));
    EXPECT_FALSE(watch->ExportCsv(csvPath)) << "one export at a time";
    ASSERT_TRUE(exported.wait(kWaitMs));
    EXPECT_EQ(exported.at(0).at(1).toString(), QString());
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'));
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringLiteral("time,signal,temperature,humidity"));
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral(",23,25.00,60.00"))) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].endsWith(QStringLiteral(",missing,missing,missing")))
        << rows[2].toStdString();

    const QString pngPath = folder.filePath(QStringLiteral("watch.png"));
    EXPECT_TRUE(watch->ExportPng(pngPath).isEmpty());
    EXPECT_FALSE(QImage(pngPath).isNull());
    ASSERT_TRUE(watch->ExportCsv(folder.filePath(QStringLiteral("no/such/folder.csv"))));
    ASSERT_TRUE(exported.wait(kWaitMs));
    EXPECT_TRUE(exported.at(1).at(1).toString().startsWith(QStringLiteral("无法写入")));
    EXPECT_EQ(watch->StatusText(), exported.at(1).at(1).toString());

    // Pause keeps the samples; clear drops them.
    QTest::mouseClick(StartButton(*watch), Qt::LeftButton);
    EXPECT_FALSE(watch->Sampler().Running());
    EXPECT_EQ(StartButton(*watch)->text(), QStringLiteral("开始"));
    EXPECT_GE(watch->Sampler().History().Samples().size(), 2U);
    watch->findChild<QPushButton*>(QStringLiteral("buttonClear"))->click();
    EXPECT_TRUE(watch->Sampler().History().Empty());
    EXPECT_EQ(watch->SignalSeries().count(), 0);

    // One window per main window: the button shows the same one again.
    watch->close();
    Click(MainControl::WatchButton);
    EXPECT_EQ(dialog->findChildren<CWatchDialog*>().size(), 1);
    EXPECT_TRUE(watch->isVisible());
}

TEST_F(WatchWindowOverSimulator, ReadingsWaitForADeviceOperationAndNeverNestInIt) {
    CWatchDialog* watch = OpenWatch(1);
    ASSERT_NE(watch, nullptr);
    // Read all takes longer than the period: ticks fall due while it runs.
    Click(MainControl::ReadConfigButton);
    EXPECT_FALSE(dialog->Commands().Running());
    const std::size_t afterOperation = watch->Sampler().History().Samples().size();
    ASSERT_TRUE(WaitForSamples(*watch, afterOperation + 1));

    // The operation's frames are one unbroken run: no reading came between them.
    const auto frames = simulator->ReceivedFrames();
    const auto firstOther = std::find_if_not(frames.begin(), frames.end(), IsWatchFrame);
    ASSERT_NE(firstOther, frames.end());
    const auto afterOthers = std::find_if(firstOther, frames.end(), IsWatchFrame);
    EXPECT_TRUE(std::none_of(afterOthers, frames.end(), [](const auto& frame) {
        return !IsWatchFrame(frame);
    })) << "a reading was sent in the middle of read all";
}

TEST_F(WatchWindowOverSimulator, SamplingStopsAndSaysSoWhenThePortClosesOrIsLost) {
    CWatchDialog* watch = OpenWatch(1);
    ASSERT_NE(watch, nullptr);
    Click(MainControl::OpenPortButton); // closes
    EXPECT_FALSE(watch->Sampler().Running());
    EXPECT_EQ(watch->StatusText(), QStringLiteral("串口已关闭，监测已停止"));
    EXPECT_EQ(StartButton(*watch)->text(), QStringLiteral("开始"));

    // Start with the port closed: refused, and said so.
    QTest::mouseClick(StartButton(*watch), Qt::LeftButton);
    EXPECT_FALSE(watch->Sampler().Running());
    EXPECT_EQ(watch->StatusText(), QStringLiteral("串口尚未打开，请先打开串口！"));

    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());
    QTest::mouseClick(StartButton(*watch), Qt::LeftButton);
    ASSERT_TRUE(watch->Sampler().Running());
    simulator.reset(); // its terminal closes, as an unplugged adapter goes away
    ASSERT_TRUE(QTest::qWaitFor([watch] { return !watch->Sampler().Running(); }, kWaitMs));
    EXPECT_EQ(watch->StatusText(), QStringLiteral("连接断开，监测已停止"));
}

} // namespace
} // namespace kelsun
