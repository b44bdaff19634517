#include "app/LineWindow.h"

#include "app/LineFailureText.h"
#include "app/LineFileSummary.h"
#include "app/LineRecords.h"
#include "app/LineTile.h"
#include "app/Prompt.h"
#include "models/ModelTable.h"
#include "pages/DialogUnits.h"
#include "pages/Utf8Text.h"
#include "serial/LineSettings.h"
#include "ui_LineWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QListWidgetItem>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <string_view>
#include <utility>

namespace kelsun {

namespace {

const QString kFileKey = QStringLiteral("line/file");
const QString kPortsKey = QStringLiteral("line/ports");
const QString kValuesKey = QStringLiteral("line/values");
const QString kDatabaseKey = QStringLiteral("line/database");
const QString kBaudKey = QStringLiteral("line/baudRate");
const QString kDataBitsKey = QStringLiteral("line/dataBits");
const QString kStopBitsKey = QStringLiteral("line/stopBits");
const QString kParityKey = QStringLiteral("line/parity");

constexpr int kTileColumns = 4;
constexpr int kCounterPoints = 16;
constexpr std::chrono::seconds kRateRefresh{10};
constexpr int kPathRole = Qt::UserRole;

template <std::size_t N>
void FillList(QComboBox& combo, const std::array<std::string_view, N>& items, int index) {
    for (const std::string_view item : items) {
        combo.addItem(FromUtf8(item));
    }
    combo.setCurrentIndex(index);
}

void RestoreIndex(QComboBox& combo, const QSettings& settings, const QString& key) {
    const int index = settings.value(key, combo.currentIndex()).toInt();
    if (index >= 0 && index < combo.count()) {
        combo.setCurrentIndex(index);
    }
}

} // namespace

CLineWindow::CLineWindow(LineWindowLink link, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::LineWindow>()), link_(std::move(link)) {
    ui_->setupUi(this);
    setFont(DialogFont());
    QFont counterFont = ui_->labelCounters->font();
    counterFont.setPointSize(kCounterPoints);
    counterFont.setBold(true);
    ui_->labelCounters->setFont(counterFont);
    FillLineLists();
    RestoreChoices();
    ShowCounters();
    ShowRunning();
    rateTimer_.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(kRateRefresh));
    connect(&rateTimer_, &QTimer::timeout, this, &CLineWindow::ShowCounters);
    connect(ui_->buttonChooseFile, &QPushButton::clicked, this, &CLineWindow::ChooseConfigFile);
    connect(ui_->buttonChooseValues, &QPushButton::clicked, this, &CLineWindow::ChooseValuesFile);
    connect(ui_->buttonClearValues, &QPushButton::clicked, this,
            [this] { SetValuesFile(QString()); });
    connect(ui_->buttonChooseRecords, &QPushButton::clicked, this, &CLineWindow::ChooseRecordsFile);
    connect(ui_->buttonRefreshPorts, &QPushButton::clicked, this, &CLineWindow::RefreshPorts);
    connect(ui_->buttonStart, &QPushButton::clicked, this, &CLineWindow::Start);
    connect(ui_->buttonStop, &QPushButton::clicked, this, &CLineWindow::Stop);
    connect(ui_->buttonExport, &QPushButton::clicked, this, &CLineWindow::ChooseExportFile);
}

CLineWindow::~CLineWindow() {
    // The main window is going: the stations end between transactions and are waited for.
    if (run_ != nullptr) {
        run_->Stop();
    }
    if (waiter_.joinable()) {
        waiter_.join();
    }
    run_.reset();
}

void CLineWindow::FillLineLists() {
    FillList(*ui_->comboBaud, kBaudRateItems, kBaudRateDefaultIndex);
    FillList(*ui_->comboDataBits, kDataBitsItems, kDataBitsDefaultIndex);
    FillList(*ui_->comboStopBits, kStopBitsItems, kStopBitsDefaultIndex);
    FillList(*ui_->comboParity, kParityItems, kParityDefaultIndex);
}

void CLineWindow::RestoreChoices() {
    const std::unique_ptr<QSettings> settings = link_.settings();
    RestoreIndex(*ui_->comboBaud, *settings, kBaudKey);
    RestoreIndex(*ui_->comboDataBits, *settings, kDataBitsKey);
    RestoreIndex(*ui_->comboStopBits, *settings, kStopBitsKey);
    RestoreIndex(*ui_->comboParity, *settings, kParityKey);
    recordPlace_ = settings->value(kDatabaseKey).toString();
    if (recordPlace_.isEmpty()) {
        recordPlace_ = link_.defaultRecordPlace;
    }
    ShowRecordPlace();
    const QString file = settings->value(kFileKey).toString();
    if (!file.isEmpty()) {
        SetConfigFile(file);
    }
    SetValuesFile(settings->value(kValuesKey).toString());
    RefreshPorts();
    for (const QString& port : settings->value(kPortsKey).toStringList()) {
        CheckPort(port, true);
    }
}

void CLineWindow::RememberChoices(const LineOptions& options) const {
    const std::unique_ptr<QSettings> settings = link_.settings();
    settings->setValue(kFileKey, QString::fromStdString(options.configFile));
    settings->setValue(kValuesKey, QString::fromStdString(options.valuesFile));
    QStringList ports;
    for (const std::string& port : options.ports) {
        ports << QString::fromStdString(port);
    }
    settings->setValue(kPortsKey, ports);
    settings->setValue(kBaudKey, ui_->comboBaud->currentIndex());
    settings->setValue(kDataBitsKey, ui_->comboDataBits->currentIndex());
    settings->setValue(kStopBitsKey, ui_->comboStopBits->currentIndex());
    settings->setValue(kParityKey, ui_->comboParity->currentIndex());
}

void CLineWindow::SetConfigFile(const QString& path) {
    ui_->editFile->setText(path);
    ui_->labelFileSummary->setText(path.isEmpty() ? QString() : DescribeLineFile(path));
}

void CLineWindow::SetValuesFile(const QString& path) {
    ui_->editValues->setText(path);
}

void CLineWindow::SetRewritePassed(bool on) {
    ui_->checkRewritePassed->setChecked(on);
}

void CLineWindow::CheckPort(const QString& path, bool checked) {
    for (int row = 0; row < ui_->listPorts->count(); ++row) {
        QListWidgetItem* item = ui_->listPorts->item(row);
        if (item->data(kPathRole).toString() == path &&
            (item->flags() & Qt::ItemIsUserCheckable) != 0) {
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void CLineWindow::RefreshPorts() {
    const std::vector<std::string> checked = CheckedPorts();
    const QString inUse = QString::fromStdString(link_.portInUse());
    ui_->listPorts->clear();
    ui_->labelPortNote->clear();
    for (const PortEntry& entry : link_.ports()) {
        const QString path = QString::fromStdString(entry.path);
        auto* item = new QListWidgetItem(QString::fromStdString(entry.name), ui_->listPorts);
        item->setData(kPathRole, path);
        if (path == inUse) {
            item->setFlags(Qt::NoItemFlags);
            item->setText(item->text() + QStringLiteral("（主窗口正在使用）"));
            ui_->labelPortNote->setText(
                QStringLiteral("%1 正由主窗口使用，不能作为工位；要用它，请先在主窗口关闭串口")
                    .arg(QString::fromStdString(entry.name)));
            continue;
        }
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        const bool wasChecked =
            std::find(checked.begin(), checked.end(), entry.path) != checked.end();
        item->setCheckState(wasChecked ? Qt::Checked : Qt::Unchecked);
    }
}

std::vector<std::string> CLineWindow::CheckedPorts() const {
    std::vector<std::string> ports;
    for (int row = 0; row < ui_->listPorts->count(); ++row) {
        const QListWidgetItem* item = ui_->listPorts->item(row);
        if (item->checkState() == Qt::Checked) {
            ports.push_back(item->data(kPathRole).toString().toStdString());
        }
    }
    return ports;
}

LineOptions CLineWindow::Options() const {
    LineOptions options;
    options.configFile = ui_->editFile->text().toStdString();
    options.ports = CheckedPorts();
    options.line.baudRate = ui_->comboBaud->currentText().toUInt();
    options.line.dataBits = static_cast<std::uint8_t>(ui_->comboDataBits->currentText().toUInt());
    options.line.stopBits = static_cast<StopBits>(ui_->comboStopBits->currentIndex());
    options.line.parity = static_cast<Parity>(ui_->comboParity->currentIndex());
    options.valuesFile = ui_->editValues->text().toStdString();
    options.recordPlace = recordPlace_.toStdString();
    options.rewritePassed = ui_->checkRewritePassed->isChecked();
    return options;
}

void CLineWindow::Start() {
    if (run_ != nullptr) {
        return;
    }
    const LineOptions options = Options();
    QStringList problems;
    // Checked again here: the main window may have opened a ticked port since it was ticked.
    const std::string inUse = link_.portInUse();
    if (!inUse.empty() &&
        std::find(options.ports.begin(), options.ports.end(), inUse) != options.ports.end()) {
        problems
            << QStringLiteral("%1 正由主窗口使用，不能作为工位").arg(QString::fromStdString(inUse));
    }
    const QFileInfo recordFile(recordPlace_);
    if (recordPlace_ == link_.defaultRecordPlace) {
        QDir().mkpath(recordFile.absolutePath());
    }
    const LinePreparation preparation = PrepareLine(options);
    for (const std::string& problem : preparation.problems) {
        // A store's error may quote its connection string.
        problems << kelsun::RecordPlaceShown(QString::fromStdString(problem));
    }
    if (!problems.isEmpty() || preparation.plan == nullptr) {
        link_.prompt->Message(QStringLiteral("产线未开始，请先解决以下问题：\r\n%1")
                                  .arg(problems.join(QStringLiteral("\r\n"))),
                              windowTitle());
        return;
    }
    RememberChoices(options);
    const std::shared_ptr<const LinePlan> plan = preparation.plan;
    fileModel_ = std::string(ModelOf(plan->model).name);
    BuildTiles(plan->options.ports);
    tally_.Start(link_.clock());
    relay_ = std::make_unique<LineEventRelay>(
        *this,
        LineEventHandlers{
            [this](std::size_t station, StationPhase phase) { OnPhaseChanged(station, phase); },
            [this](const DeviceResult& result) { OnDeviceFinished(result); },
            [this](std::size_t station, const QString& why) { OnStationFailed(station, why); },
        });
    run_ = link_.startLine(plan, *relay_);
    stopping_ = false;
    waiter_ = std::jthread([this, run = run_.get()] {
        run->Wait();
        QMetaObject::invokeMethod(this, &CLineWindow::OnLineEnded, Qt::QueuedConnection);
    });
    rateTimer_.start();
    ShowCounters();
    ShowRunning();
    ShowStatus(QStringLiteral("产线运行中：%1 个工位").arg(plan->options.ports.size()));
}

void CLineWindow::Stop() {
    if (run_ == nullptr || stopping_) {
        return;
    }
    stopping_ = true;
    run_->Stop();
    ShowRunning();
    ShowStatus(QStringLiteral("正在停止，各工位完成当前步骤后结束…"));
}

void CLineWindow::OnLineEnded() {
    if (waiter_.joinable()) {
        waiter_.join(); // it has posted this already
    }
    run_.reset();
    relay_.reset();
    stopping_ = false;
    rateTimer_.stop();
    ShowCounters();
    ShowRunning();
    ShowStatus(QStringLiteral("产线已停止"));
    emit LineEnded();
}

void CLineWindow::closeEvent(QCloseEvent* event) {
    if (run_ != nullptr && !stopping_) {
        if (!link_.prompt->Confirm(
                QStringLiteral("产线正在运行。关闭窗口将停止所有工位，确定关闭吗？"),
                windowTitle())) {
            event->ignore();
            return;
        }
        Stop();
    }
    QDialog::closeEvent(event);
}

void CLineWindow::BuildTiles(const std::vector<std::string>& ports) {
    for (LineTile* tile : tiles_) {
        delete tile;
    }
    tiles_.clear();
    const int columns =
        std::min(kTileColumns, static_cast<int>(std::max<std::size_t>(ports.size(), 1)));
    for (std::size_t i = 0; i < ports.size(); ++i) {
        auto* tile = new LineTile(QString::fromStdString(ports[i]), ui_->tilesHost);
        const int index = static_cast<int>(i);
        ui_->layoutTiles->addWidget(tile, index / columns, index % columns);
        tiles_.push_back(tile);
    }
}

void CLineWindow::OnPhaseChanged(std::size_t station, StationPhase phase) {
    if (station < tiles_.size()) {
        tiles_[station]->ShowPhase(phase);
    }
}

void CLineWindow::OnDeviceFinished(const DeviceResult& result) {
    tally_.Add(result.Passed());
    ShowCounters();
    if (result.station >= tiles_.size()) {
        return;
    }
    if (result.Passed()) {
        tiles_[result.station]->ShowPassed(result);
    } else {
        tiles_[result.station]->ShowFailed(FailureReason(result, fileModel_));
    }
    emit ResultShown(static_cast<int>(result.station));
}

void CLineWindow::OnStationFailed(std::size_t station, const QString& why) {
    if (station < tiles_.size()) {
        tiles_[station]->ShowStationFailed(why);
    }
    ShowStatus(QStringLiteral("工位 %1 已停止：%2").arg(station + 1).arg(why));
}

void CLineWindow::ShowCounters() {
    const LineCounters counters = tally_.At(link_.clock());
    ui_->labelCounters->setText(QStringLiteral("合格 %1    失败 %2    总数 %3    每小时 %4")
                                    .arg(counters.passed)
                                    .arg(counters.failed)
                                    .arg(counters.Total())
                                    .arg(counters.perHour, 0, 'f', 0));
}

void CLineWindow::ShowRunning() {
    const bool running = run_ != nullptr;
    ui_->buttonStart->setEnabled(!running);
    ui_->buttonStop->setEnabled(running && !stopping_);
    ui_->groupSettings->setEnabled(!running);
}

void CLineWindow::ShowStatus(const QString& text) {
    ui_->labelStatus->setText(text);
}

QString CLineWindow::CountersText() const {
    return ui_->labelCounters->text();
}
QString CLineWindow::StatusText() const {
    return ui_->labelStatus->text();
}
QString CLineWindow::FileSummary() const {
    return ui_->labelFileSummary->text();
}
QString CLineWindow::RecordPlace() const {
    return recordPlace_;
}
QString CLineWindow::RecordPlaceShown() const {
    return ui_->editRecords->text();
}

void CLineWindow::ShowRecordPlace() {
    ui_->editRecords->setText(kelsun::RecordPlaceShown(recordPlace_));
}

bool CLineWindow::ExportRecords(const QString& path) {
    if (exporting_) {
        return false;
    }
    exporting_ = true;
    ShowStatus(QStringLiteral("正在导出记录到 %1 …").arg(path));
    if (exporter_.joinable()) {
        exporter_.join(); // it has posted its outcome already
    }
    exporter_ = std::jthread([this, path, place = recordPlace_.toStdString()] {
        const QString error = WriteRecordsCsv(place, path);
        QMetaObject::invokeMethod(
            this,
            [this, path, error] {
                exporting_ = false;
                ShowStatus(error.isEmpty() ? QStringLiteral("已导出记录到 %1").arg(path) : error);
                emit RecordsExported(path, error);
            },
            Qt::QueuedConnection);
    });
    return true;
}

QString CLineWindow::ChooseFileBeside(const QString& caption, const QString& current,
                                      const QString& filter) {
    return link_.prompt->ChooseFileToOpen(caption, QFileInfo(current).absolutePath(), filter);
}

void CLineWindow::ChooseConfigFile() {
    const QString path = ChooseFileBeside(QStringLiteral("选择配置文件"), ui_->editFile->text(),
                                          QStringLiteral("配置文件 (*.ini);;所有文件 (*)"));
    if (!path.isEmpty()) {
        SetConfigFile(path);
    }
}

void CLineWindow::ChooseValuesFile() {
    const QString path = ChooseFileBeside(QStringLiteral("选择设备值表"), ui_->editValues->text(),
                                          QStringLiteral("CSV (*.csv);;所有文件 (*)"));
    if (!path.isEmpty()) {
        SetValuesFile(path);
    }
}

void CLineWindow::ChooseRecordsFile() {
    const QString path = link_.prompt->ChooseFileToSave(
        QStringLiteral("记录保存到"), QFileInfo(link_.defaultRecordPlace).absolutePath(),
        QStringLiteral("SQLite (*.sqlite);;所有文件 (*)"));
    if (path.isEmpty()) {
        return;
    }
    recordPlace_ = path;
    link_.settings()->setValue(kDatabaseKey, path);
    ShowRecordPlace();
}

void CLineWindow::ChooseExportFile() {
    const QString path = link_.prompt->ChooseFileToSave(QStringLiteral("导出记录"), {},
                                                        QStringLiteral("CSV (*.csv)"));
    if (!path.isEmpty() && !ExportRecords(path)) {
        ShowStatus(QStringLiteral("上一次导出尚未完成"));
    }
}

} // namespace kelsun
