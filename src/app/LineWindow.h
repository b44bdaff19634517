#pragma once

#include "app/LineEventRelay.h"
#include "app/LineRun.h"
#include "app/LineTally.h"
#include "line/LinePlan.h"
#include "serial/PortEnumerator.h"

#include <QDialog>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QSettings;

namespace Ui {
class LineWindow;
}

namespace kelsun {

class LineTile;
class Prompt;

// What the production line window needs of the main window that opened it.
struct LineWindowLink {
    Prompt* prompt = nullptr; // required
    // The system's serial ports, as the main window lists them.
    std::function<std::vector<PortEntry>()> ports;
    // The path of the port the main window has open (empty when none): it cannot be a station.
    std::function<std::string()> portInUse;
    // The file of remembered choices.
    std::function<std::unique_ptr<QSettings>()> settings;
    // Starts the stations; EngineStarter in the program.
    LineStarter startLine;
    // Where records go unless the settings name a place (`line/database`).
    QString defaultRecordPlace;
    std::function<std::chrono::system_clock::time_point()> clock = std::chrono::system_clock::now;
};

// The production line ("产线模式"): the technician chooses a configuration file, the ports
// whose stations commission devices with it, the line settings, an optional table of per-device
// values and where records go, then starts the line. Each station has a large tile that says
// what it does and how its last device went; counters sum up the run. Modeless, one per main
// window. The stations run on their own threads; their news reaches the widgets through the GUI
// thread's event queue only, and stopping never blocks the window.
class CLineWindow : public QDialog {
    Q_OBJECT

public:
    CLineWindow(LineWindowLink link, QWidget* parent);
    ~CLineWindow() override;

    void SetConfigFile(const QString& path);
    void SetValuesFile(const QString& path);
    // Ticks the port with that path (a port in use by the main window cannot be ticked).
    void CheckPort(const QString& path, bool checked);
    void SetRewritePassed(bool on);
    // Lists the system's ports again, keeping the ticks.
    void RefreshPorts();

    // "开始": checks the whole line first and lists every problem instead of starting.
    void Start();
    // "停止": every station ends between transactions; LineEnded follows.
    void Stop();
    bool Running() const { return run_ != nullptr; }
    // Writes every record as CSV on a worker; RecordsExported follows. False (nothing started)
    // while an export runs.
    bool ExportRecords(const QString& path);

    // What the window shows (for tests).
    std::size_t TileCount() const { return tiles_.size(); }
    const LineTile& Tile(std::size_t station) const { return *tiles_.at(station); }
    QString CountersText() const;
    QString StatusText() const;
    QString FileSummary() const;
    QString RecordPlace() const;
    QString RecordPlaceShown() const;

signals:
    // A station's tile shows how its device went (counters included).
    void ResultShown(int station);
    void LineEnded();
    // `error` is empty on success (the window shows it either way).
    void RecordsExported(const QString& path, const QString& error);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillLineLists();
    void RestoreChoices();
    void RememberChoices(const LineOptions& options) const;
    LineOptions Options() const;
    std::vector<std::string> CheckedPorts() const;
    // The file the technician picks to read, starting in the folder of `current`; empty when
    // cancelled.
    QString ChooseFileBeside(const QString& caption, const QString& current, const QString& filter);
    void ChooseConfigFile();
    void ChooseValuesFile();
    void ChooseRecordsFile();
    void ChooseExportFile();
    void ShowRecordPlace();

    void BuildTiles(const std::vector<std::string>& ports);
    void OnPhaseChanged(std::size_t station, StationPhase phase);
    void OnDeviceFinished(const DeviceResult& result);
    void OnStationFailed(std::size_t station, const QString& why);
    void OnLineEnded();
    void ShowCounters();
    void ShowRunning();
    void ShowStatus(const QString& text);

    std::unique_ptr<Ui::LineWindow> ui_;
    LineWindowLink link_;
    QString recordPlace_;
    std::vector<LineTile*> tiles_; // children of the tile area
    std::string fileModel_;        // the running plan's model, for the tiles' words
    LineTally tally_;
    QTimer rateTimer_; // the rate per hour moves on while no device finishes
    bool stopping_ = false;
    bool exporting_ = false;
    // The relay outlives the run that tells it; the waiter, last, is joined first.
    std::unique_ptr<LineEventRelay> relay_;
    std::unique_ptr<LineRun> run_;
    std::jthread exporter_;
    std::jthread waiter_;
};

} // namespace kelsun
