/*
 * Samples the device through a ReadingsSampler and shows the history as a chart with a line of
 * figures for each series. The buttons steer the sampler; a new sample asks ScheduleReplot for a
 * drawing, which a worker computes from captured values and posts back to FinishDrawing and Show.
 * The widgets and the flags `drawing_`, `drawAgain_` and `exporting_` are touched on the window's
 * thread only, so they need no lock. CSV export uses a second worker in the same way, while PNG
 * export draws and saves at once.
 */
#include "app/WatchDialog.h"

#include "app/WholeFile.h"
#include "device/SampleCsv.h"
#include "pages/DialogUnits.h"
#include "pages/Utf8Text.h"
#include "ui_WatchDialog.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <array>

namespace kelsun {
namespace {

struct SpanChoice {
    const char* text;
    std::chrono::seconds span;
};
// In the order of the combo box's items: Span() looks the chosen index up here, so index 1 is 30
// minutes.
constexpr std::array<SpanChoice, 4> kSpans{{
    {"5分钟", std::chrono::minutes(5)},
    {"30分钟", std::chrono::minutes(30)},
    {"2小时", std::chrono::hours(2)},
    {"24小时", std::chrono::hours(24)},
}};
constexpr int kDefaultSpan = 1;

// The signal's axis leaves room below 1 for the missed-reading markers at 0.
constexpr double kSignalAxisTop = 31;
constexpr double kMarkerSize = 9;
constexpr double kReadingsMargin = 1;

// Local time to the second; fractions of a second are dropped.
QString TimeText(std::chrono::system_clock::time_point time) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The samples as CSV at `path`, written beside it and moved over it once whole; an empty text
// on success, else what went wrong.
QString WriteSamplesCsv(const SampleHistory& history, bool withReadings, const QString& path) {
    std::string text = SampleCsvHeader(withReadings);
    for (const ReadingSample& sample : history.Samples()) {
        text += SampleCsvRow(TimeText(sample.time).toStdString(), sample, withReadings);
    }
    if (const QString error = WriteWholeFile(path, text); !error.isEmpty()) {
        // One arg call fills both places in a single pass, so a %2 inside the path stays as it is.
        return QStringLiteral("无法写入 %1：%2").arg(path, error);
    }
    return {};
}

// A dash marks a figure that does not exist; a 0 would pass for a reading.
QString Figure(const std::optional<double>& value, int decimals) {
    return value ? QString::number(*value, 'f', decimals) : QStringLiteral("—");
}

// The mean has two decimals even where the other figures have none: 20, 20 and 21 give 20.33. The
// first arg call fills %1 to %5 in one pass, the second the one left, %6.
QString StatsLine(const QString& name, const SeriesStats& stats, int decimals) {
    return QStringLiteral("%1：当前 %2  最小 %3  最大 %4  平均 %5  未读到 %6")
        .arg(name, Figure(stats.current, decimals), Figure(stats.minimum, decimals),
             Figure(stats.maximum, decimals), Figure(stats.mean, 2))
        .arg(stats.missed);
}

} // namespace

void CWatchDialog::TimerSeam::Start(std::chrono::milliseconds period) {
    timer_.start(static_cast<int>(period.count())); // restarts a running timer
}

CWatchDialog::CWatchDialog(WatchWindowLink link, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::WatchDialog>()), link_(std::move(link)),
      sampler_(lineSeam_, timerSeam_, link_.clock,
               {[this](const ReadingSample&) { ScheduleReplot(); },
                [this](std::string_view why) {
                    ShowRunning();
                    ShowStatus(FromUtf8(why));
                }}) {
    ui_->setupUi(this);
    setFont(DialogFont());
    for (const SpanChoice& choice : kSpans) {
        ui_->comboSpan->addItem(QString::fromUtf8(choice.text));
    }
    // Set before the signals are connected, so that filling in the controls neither starts a
    // drawing nor calls SetPeriod.
    ui_->comboSpan->setCurrentIndex(kDefaultSpan);
    ui_->spinPeriod->setValue(static_cast<int>(ReadingsSampler::kDefaultPeriod.count()));
    SetUpChart();
    connect(&timer_, &QTimer::timeout, this, &CWatchDialog::OnTimerTick);
    connect(ui_->buttonStart, &QPushButton::clicked, this, &CWatchDialog::StartOrPause);
    connect(ui_->buttonClear, &QPushButton::clicked, this, &CWatchDialog::Clear);
    connect(ui_->spinPeriod, &QSpinBox::valueChanged, this,
            [this](int seconds) { sampler_.SetPeriod(std::chrono::seconds(seconds)); });
    connect(ui_->comboSpan, &QComboBox::currentIndexChanged, this, &CWatchDialog::ScheduleReplot);
    connect(ui_->buttonExportCsv, &QPushButton::clicked, this, &CWatchDialog::ChooseCsvFile);
    connect(ui_->buttonExportPng, &QPushButton::clicked, this, &CWatchDialog::ChoosePngFile);
    ReplotNow();
}

CWatchDialog::~CWatchDialog() = default;

void CWatchDialog::SetUpChart() {
    chart_ = new QChart();
    view_ = new QChartView(chart_, this);
    view_->setRenderHint(QPainter::Antialiasing, false); // a day of points draws faster
    ui_->layoutChart->addWidget(view_);

    timeAxis_ = new QDateTimeAxis(chart_);
    timeAxis_->setFormat(QStringLiteral("hh:mm:ss"));
    timeAxis_->setTitleText(QStringLiteral("时间"));
    signalAxis_ = new QValueAxis(chart_);
    signalAxis_->setRange(0, kSignalAxisTop);
    signalAxis_->setTitleText(QStringLiteral("信号强度(1-31)"));
    readingsAxis_ = new QValueAxis(chart_);
    readingsAxis_->setTitleText(QStringLiteral("温度(°C) / 湿度(RH%)"));
    chart_->addAxis(timeAxis_, Qt::AlignBottom);
    chart_->addAxis(signalAxis_, Qt::AlignLeft);
    chart_->addAxis(readingsAxis_, Qt::AlignRight);

    // A series can be attached to an axis only when both are in the chart, so the axes are added
    // above and each series before its attachAxis calls.
    const auto add = [this](QXYSeries* series, const QString& name, QValueAxis* axis) {
        series->setName(name);
        chart_->addSeries(series);
        series->attachAxis(timeAxis_);
        series->attachAxis(axis);
    };
    signal_ = new QLineSeries(chart_);
    temperature_ = new QLineSeries(chart_);
    humidity_ = new QLineSeries(chart_);
    missed_ = new QScatterSeries(chart_);
    missed_->setMarkerSize(kMarkerSize);
    missed_->setColor(Qt::red);
    add(signal_, QStringLiteral("信号强度"), signalAxis_);
    add(temperature_, QStringLiteral("温度(°C)"), readingsAxis_);
    add(humidity_, QStringLiteral("湿度(RH%)"), readingsAxis_);
    add(missed_, QStringLiteral("未读到"), signalAxis_);
}

void CWatchDialog::StartOrPause() {
    if (sampler_.Running()) {
        sampler_.Pause();
        ShowStatus(QStringLiteral("已暂停"));
    } else {
        ShowStatus({});
        // A refusal comes back as text, empty if there is none. ShowRunning below asks the sampler
        // for its state rather than relying on this answer.
        const std::string_view refused = sampler_.Start();
        if (!refused.empty()) {
            ShowStatus(FromUtf8(refused));
        }
    }
    ShowRunning();
}

void CWatchDialog::Clear() {
    sampler_.ClearHistory();
    // Drawn at once instead of on the worker, so that the points go with the click.
    ReplotNow();
}

void CWatchDialog::OnLineFree() {
    sampler_.OnLineFree();
}

void CWatchDialog::OnPortClosed(bool lost) {
    sampler_.OnPortClosed(lost);
}

void CWatchDialog::closeEvent(QCloseEvent* event) {
    // Nothing reads the device for a window nobody sees; the samples stay for its return.
    if (sampler_.Running()) {
        sampler_.Pause();
        ShowRunning();
        ShowStatus(QStringLiteral("已暂停"));
    }
    QDialog::closeEvent(event);
}

void CWatchDialog::ShowRunning() {
    ui_->buttonStart->setText(sampler_.Running() ? QStringLiteral("暂停") : QStringLiteral("开始"));
}

void CWatchDialog::ShowStatus(const QString& text) {
    ui_->labelStatus->setText(text);
}

QString CWatchDialog::StatusText() const {
    return ui_->labelStatus->text();
}

QString CWatchDialog::StatsText() const {
    return ui_->labelStats->text();
}

std::chrono::seconds CWatchDialog::Span() const {
    // The index is -1 when nothing is selected, which counts as the first span, 5 minutes.
    const int index = std::max(0, ui_->comboSpan->currentIndex());
    return kSpans.at(static_cast<std::size_t>(index)).span;
}

bool CWatchDialog::WithReadings() const {
    return HasReadings(link_.product());
}

// At most one worker draws at a time. Three samples that come while it runs only set `drawAgain_`,
// and FinishDrawing then starts a single drawing that holds all three.
void CWatchDialog::ScheduleReplot() {
    if (drawing_) {
        drawAgain_ = true; // samples that come meanwhile are drawn together
        return;
    }
    drawing_ = true;
    if (drawer_.joinable()) {
        drawer_.join(); // it has posted its drawing already
    }
    // History, span and model are read here, on the window's thread, and captured by value, so
    // that the worker touches neither the widgets nor the sampler.
    drawer_ = std::jthread(
        [this, history = sampler_.History(), span = Span(), withReadings = WithReadings()] {
            WatchDrawing drawing = DrawingOf(history, span, withReadings);
            // Queued to the dialog's thread; Qt drops the call if the dialog is destroyed first.
            QMetaObject::invokeMethod(
                this, [this, drawing = std::move(drawing)] { FinishDrawing(drawing); },
                Qt::QueuedConnection);
        });
}

void CWatchDialog::FinishDrawing(const WatchDrawing& drawing) {
    // Cleared first, or the ScheduleReplot below would see a drawing under way and start none.
    drawing_ = false;
    Show(drawing);
    if (drawAgain_) {
        drawAgain_ = false;
        ScheduleReplot();
    }
}

void CWatchDialog::ReplotNow() {
    // The worker's result still arrives and is shown over this one, so the flag has FinishDrawing
    // draw once more from the history as it is by then. After Clear, that second drawing takes the
    // old points away again.
    if (drawing_) {
        drawAgain_ = true; // what the worker draws is older than this
    }
    Show(DrawingOf(sampler_.History(), Span(), WithReadings()));
}

void CWatchDialog::Show(const WatchDrawing& drawing) {
    const WatchPlot& plot = drawing.plot;
    signal_->replace(plot.signal);
    temperature_->replace(plot.temperature);
    humidity_->replace(plot.humidity);
    missed_->replace(plot.missed);
    temperature_->setVisible(drawing.withReadings);
    humidity_->setVisible(drawing.withReadings);
    readingsAxis_->setVisible(drawing.withReadings);
    // An empty plot (0 to 0) or a single sample covers no time, so the axis keeps its earlier
    // range.
    if (plot.toMs > plot.fromMs) {
        timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(plot.fromMs),
                            QDateTime::fromMSecsSinceEpoch(plot.toMs));
    }
    if (plot.readingsRange) {
        // Readings from 20 to 25 give an axis from 19 to 26; the margin also gives the axis some
        // height when all readings are equal.
        readingsAxis_->setRange(plot.readingsRange->first - kReadingsMargin,
                                plot.readingsRange->second + kReadingsMargin);
    }
    QStringList lines{StatsLine(QStringLiteral("信号强度"), drawing.stats[0], 0)};
    if (drawing.withReadings) {
        lines << StatsLine(QStringLiteral("温度(°C)"), drawing.stats[1], 2)
              << StatsLine(QStringLiteral("湿度(RH%)"), drawing.stats[2], 2);
    }
    ui_->labelStats->setText(lines.join(QLatin1Char('\n')));
}

bool CWatchDialog::ExportCsv(const QString& path) {
    if (exporting_) {
        return false;
    }
    exporting_ = true;
    ShowStatus(QStringLiteral("正在导出 %1 …").arg(path));
    if (exporter_.joinable()) {
        exporter_.join(); // it has posted its outcome already
    }
    // The samples are captured at the call, so those that come during the export are not in the
    // file.
    exporter_ =
        std::jthread([this, path, history = sampler_.History(), withReadings = WithReadings()] {
            const QString error = WriteSamplesCsv(history, withReadings, path);
            QMetaObject::invokeMethod(
                this,
                [this, path, error] {
                    // Cleared before the signal is emitted, so that a slot of CsvExported can
                    // start the next export.
                    exporting_ = false;
                    ShowStatus(error.isEmpty() ? QStringLiteral("已导出 %1").arg(path) : error);
                    emit CsvExported(path, error);
                },
                Qt::QueuedConnection);
        });
    return true;
}

QString CWatchDialog::ExportPng(const QString& path) {
    // Brings the chart up to date first, since the latest samples may still be with the worker.
    ReplotNow();
    QString error =
        view_->grab().save(path, "PNG") ? QString() : QStringLiteral("无法写入 %1").arg(path);
    ShowStatus(error.isEmpty() ? QStringLiteral("已导出 %1").arg(path) : error);
    return error;
}

void CWatchDialog::ChooseCsvFile() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出CSV"), {},
                                                      QStringLiteral("CSV (*.csv)"));
    // A cancelled file dialog gives an empty path, and nothing is exported.
    if (!path.isEmpty() && !ExportCsv(path)) {
        ShowStatus(QStringLiteral("上一次导出尚未完成"));
    }
}

void CWatchDialog::ChoosePngFile() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出图片"), {},
                                                      QStringLiteral("PNG (*.png)"));
    if (!path.isEmpty()) {
        ExportPng(path);
    }
}

} // namespace kelsun
