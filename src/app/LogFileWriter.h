#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace kelsun {

enum class LogEncoding : std::uint8_t { Utf8, Gbk };

// Writes the text of the whole traffic log to `path` in `encoding` (the log holds UTF-8; GBK is
// for older tools that read code page 936). The file is written beside its final name and
// replaces it only when all of it was written, so a failed save (no space, no permission)
// leaves an existing file as it was. `cancel` stops it between pieces; `progress` gets the
// percentage done. Returns an empty text on success, else what went wrong.
QString WriteLogFile(const std::string& text, const QString& path, LogEncoding encoding,
                     const std::atomic<bool>& cancel, const std::function<void(int)>& progress);

// Saves the log on a worker thread so that a log of tens of mebibytes never freezes the window.
// One save at a time; Finished comes on the thread that owns the writer (the GUI thread).
// Destroying the writer cancels a running save and waits for the worker.
class LogFileWriter : public QObject {
    Q_OBJECT

public:
    explicit LogFileWriter(QObject* parent = nullptr);
    ~LogFileWriter() override;

    // Starts the save of `text`; false (and nothing started) while another save runs.
    bool Start(std::string text, const QString& path, LogEncoding encoding);
    bool Running() const { return running_; }
    void Cancel() { cancel_ = true; }

signals:
    void Progressed(int percent);
    // `error` is empty on success; `cancelled` when Cancel stopped it (nothing was written).
    void Finished(const QString& path, const QString& error, bool cancelled);

private:
    void Join();

    bool running_ = false;
    std::atomic<bool> cancel_ = false;
    std::thread worker_;
};

} // namespace kelsun
