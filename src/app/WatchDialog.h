#pragma once

#include "app/WatchPlot.h"
#include "device/ReadingsSampler.h"

#include <QDialog>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace Ui {
class WatchDialog;
}

namespace kelsun {

// What the readings chart needs of the main window that opened it.
struct WatchWindowLink {
    std::function<bool()> portOpen;
    // A transaction waits or a device operation runs: a reading must wait its turn.
    std::function<bool()> deviceBusy;
    // One reading through the main window's link (logged as every transaction is).
    std::function<ReadingRead(std::chrono::system_clock::time_point, const std::stop_token&)> read;
    // The identified model's product code: whether it has temperature and humidity.
    std::function<std::uint8_t()> product;
    std::function<std::chrono::system_clock::time_point()> clock = std::chrono::system_clock::now;
};

// The readings chart ("监测"): samples the device's signal strength (and temperature and
// humidity where the model has them) at the chosen period and plots them against time, with
// each series' current, lowest, highest and mean value over the span shown and a marker where a
// reading was missed. Modeless, one per main window, which keeps it for its own life: closing it
// pauses sampling and keeps the samples. Pause, clear, and export to CSV and PNG.
class CWatchDialog : public QDialog {
    Q_OBJECT

public:
    CWatchDialog(WatchWindowLink link, QWidget* parent);
    ~CWatchDialog() override;

    // The button "开始"/"暂停".
    void StartOrPause();
    void Clear();
    // Writes the samples kept (the newest 24 hours) as CSV on a worker, so that a day of them
    // never freezes the window; CsvExported follows. False (nothing started) while an export
    // runs. The file replaces an existing one only when all of it was written.
    bool ExportCsv(const QString& path);
    // The chart as PNG: an empty text on success, else what went wrong (also shown).
    QString ExportPng(const QString& path);

    // A tick of the sampling timer.
    void OnTimerTick() { sampler_.OnTick(); }
    // The main window's device is free again: a held-back reading runs now.
    void OnLineFree();
    void OnPortClosed(bool lost);

    const ReadingsSampler& Sampler() const { return sampler_; }
    // The series as drawn (for tests): signal strength, temperature, humidity, missed markers.
    const QLineSeries& SignalSeries() const { return *signal_; }
    const QLineSeries& TemperatureSeries() const { return *temperature_; }
    const QScatterSeries& MissedSeries() const { return *missed_; }
    QString StatsText() const;
    QString StatusText() const;
    // Draws the history now, on this thread (the sampled ones are drawn on a worker).
    void ReplotNow();

signals:
    // `error` is empty on success (the window shows it either way).
    void CsvExported(const QString& path, const QString& error);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class TimerSeam : public SampleTimer {
    public:
        explicit TimerSeam(QTimer& timer) : timer_(timer) {}
        void Start(std::chrono::milliseconds period) override;
        void Stop() override { timer_.stop(); }

    private:
        QTimer& timer_;
    };
    class LineSeam : public SampleLine {
    public:
        explicit LineSeam(WatchWindowLink& link) : link_(link) {}
        bool PortOpen() const override { return link_.portOpen(); }
        bool Busy() const override { return link_.deviceBusy(); }
        ReadingRead Read(std::chrono::system_clock::time_point time,
                         const std::stop_token& stop) override {
            return link_.read(time, stop);
        }

    private:
        WatchWindowLink& link_;
    };

    void SetUpChart();
    void ShowRunning();
    void ShowStatus(const QString& text);
    // Thins the history and computes its figures on a worker, so that a day of samples never
    // stalls the window; a drawing asked for meanwhile follows once it is shown.
    void ScheduleReplot();
    void FinishDrawing(const WatchDrawing& drawing);
    void Show(const WatchDrawing& drawing);
    std::chrono::seconds Span() const;
    bool WithReadings() const;
    void ChooseCsvFile();
    void ChoosePngFile();

    std::unique_ptr<Ui::WatchDialog> ui_;
    WatchWindowLink link_;
    QTimer timer_;
    TimerSeam timerSeam_{timer_};
    LineSeam lineSeam_{link_};
    ReadingsSampler sampler_;
    bool drawing_ = false;
    bool exporting_ = false;
    bool drawAgain_ = false;

    QChart* chart_ = nullptr; // owned by the view
    QChartView* view_ = nullptr;
    QLineSeries* signal_ = nullptr;
    QLineSeries* temperature_ = nullptr;
    QLineSeries* humidity_ = nullptr;
    QScatterSeries* missed_ = nullptr;
    QDateTimeAxis* timeAxis_ = nullptr;
    QValueAxis* signalAxis_ = nullptr;
    QValueAxis* readingsAxis_ = nullptr;
    // Last, so that they are joined first.
    std::jthread drawer_;
    std::jthread exporter_;
};

} // namespace kelsun
