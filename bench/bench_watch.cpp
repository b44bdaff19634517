// The readings chart ("监测") with a day of samples at 1 s, offscreen:
//
// 1. The chart's span set to 24 hours over 86 400 samples (temperature and humidity too), then
//    30 further samples, each drawn as it comes, while a 1 ms timer measures the longest gap
//    between its ticks: the longest event-loop stall. Goal: <= 50 ms.
// 2. What one redraw costs, and how many of the day's points the thinning leaves to draw.
// 3. Exporting the day as CSV (on a worker), and the longest stall meanwhile.
//
//   QT_QPA_PLATFORM=offscreen bench_watch

#include "app/WatchDialog.h"
#include "app/WatchPlot.h"
#include "device/DeviceSession.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using namespace kelsun;
using std::chrono::seconds;
using std::chrono::system_clock;

constexpr int kDaySamples = 24 * 3600;
constexpr int kLiveSamples = 30;

double Ms(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    system_clock::time_point now{seconds(1'700'000'000)};
    int reading = 0;
    WatchWindowLink link{
        [] { return true; },
        [] { return false; },
        [&reading](system_clock::time_point time, const std::stop_token&) {
            ++reading;
            ReadingRead read;
            read.sample.time = time;
            // A wandering signal with a missed reading now and then.
            if (reading % 997 != 0) {
                read.sample.signal = 16 + static_cast<int>(10 * std::sin(reading / 600.0));
                read.sample.temperature = 20 + 5 * std::sin(reading / 3600.0);
                read.sample.humidity = 55 + 10 * std::cos(reading / 5000.0);
            }
            return read;
        },
        [] { return ProductCodeOf(DeviceType::Kt310B); },
        [&now] { return now += seconds(1); },
    };
    CWatchDialog watch(std::move(link), nullptr);
    watch.findChild<QComboBox*>(QStringLiteral("comboSpan"))->setCurrentIndex(3); // 24 hours
    QElapsedTimer fill;
    fill.start();
    watch.StartOrPause();
    for (int i = 1; i < kDaySamples; ++i) {
        watch.OnTimerTick();
    }
    std::printf("filled %zu samples in %.0f ms\n", watch.Sampler().History().Samples().size(),
                Ms(fill));
    watch.show();

    QTimer ticker;
    QTimer sampler;
    QElapsedTimer sinceTick;
    qint64 longestGapNs = 0;
    int live = 0;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.start();
    });
    // Faster than the shortest period, so that the run is short; each sample is drawn alone.
    sampler.setInterval(100);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        watch.OnTimerTick();
        if (++live == kLiveSamples) {
            sampler.stop();
            QTimer::singleShot(200, &app, &QApplication::quit);
        }
    });
    QTimer::singleShot(500, [&] { // after the first drawing of the day
        sinceTick.start();
        ticker.start();
        sampler.start();
    });
    app.exec();
    std::printf("24-hour series at 1 s, %d samples drawn as they came: longest event-loop "
                "stall %.1f ms (goal <= 50 ms)\n",
                kLiveSamples, static_cast<double>(longestGapNs) / 1e6);

    QElapsedTimer redraw;
    redraw.start();
    watch.ReplotNow();
    const double thinnedMs = Ms(redraw);
    const auto& samples = watch.Sampler().History().Samples();
    const auto answered = std::count_if(samples.begin(), samples.end(),
                                        [](const ReadingSample& sample) { return sample.signal; });
    redraw.start();
    const SampleHistory copy = watch.Sampler().History();
    const double copyMs = Ms(redraw);
    redraw.start();
    const WatchPlot plot = PlotOf(watch.Sampler().History(), std::chrono::hours(24), true);
    const double thinOnlyMs = Ms(redraw);
    std::printf("one redraw of the day: %.1f ms (thinning alone %.1f ms, %lld signal points "
                "of %lld); copying the day for the worker %.1f ms\n",
                thinnedMs, thinOnlyMs, static_cast<long long>(plot.signal.size()),
                static_cast<long long>(answered), copyMs);

    const QString path = QDir::temp().filePath(QStringLiteral("kelsun-bench-watch.csv"));
    QElapsedTimer exportTimer;
    QString error;
    QObject::connect(&watch, &CWatchDialog::CsvExported, [&](const QString&, const QString& why) {
        error = why;
        ticker.stop();
        app.quit();
    });
    longestGapNs = 0;
    exportTimer.start();
    sinceTick.start();
    ticker.start();
    watch.ExportCsv(path);
    app.exec();
    std::printf("CSV export of the day on the worker: %.0f ms, %lld bytes %s; longest "
                "event-loop stall meanwhile %.1f ms\n",
                Ms(exportTimer), static_cast<long long>(QFile(path).size()),
                error.toStdString().c_str(), static_cast<double>(longestGapNs) / 1e6);
    QFile::remove(path);
    return 0;
}
