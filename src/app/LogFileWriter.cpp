/*
 * Converts the log if needed, then writes it piece by piece on a worker thread. WriteLogFile does
 * the blocking work and reports through its return text and the callback; LogFileWriter runs it
 * and posts the end back to its own thread. The atomic cancel_ is the flag both threads touch,
 * while running_ stays on the owner's thread.
 */
#include "app/LogFileWriter.h"

#include "pages/GbkText.h"
#include "pages/Utf8Text.h"

#include <QSaveFile>

#include <algorithm>

namespace kelsun {

namespace {

// Pieces small enough that Cancel answers at once and progress moves, large enough that the
// write calls cost nothing next to the bytes.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

QString Cancelled() {
    return QStringLiteral("已取消");
}

} // namespace

QString WriteLogFile(const std::string& text, const QString& path, LogEncoding encoding,
                     const std::atomic<bool>& cancel, const std::function<void(int)>& progress) {
    const std::string converted =
        encoding == LogEncoding::Gbk ? ToGbk(FromUtf8(text)) : std::string();
    // UTF-8 text is written straight from the caller's string, so a large log is not copied.
    const std::string& bytes = encoding == LogEncoding::Gbk ? converted : text;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    // A text of 2.5 MiB goes out as 1, 1 and 0.5 MiB and reports 40, 80 and 100. An empty text
    // skips the loop, and with it the division by its size, and commits an empty file.
    for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes) {
        if (cancel) {
            file.cancelWriting();
            return Cancelled();
        }
        const std::size_t size = std::min(kPieceBytes, bytes.size() - at);
        if (file.write(bytes.data() + at, static_cast<qint64>(size)) != static_cast<qint64>(size)) {
            // Taken before cancelWriting, which puts an error of its own on the file.
            QString error = file.errorString();
            file.cancelWriting();
            return error;
        }
        if (progress) {
            progress(static_cast<int>((at + size) * 100 / bytes.size()));
        }
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

LogFileWriter::LogFileWriter(QObject* parent) : QObject(parent) {}

LogFileWriter::~LogFileWriter() {
    // The worker uses this object's members, so it must end before they go. The flag comes first,
    // so that Join waits for one piece at most, not the whole save.
    cancel_ = true;
    Join();
}

bool LogFileWriter::Start(std::string text, const QString& path, LogEncoding encoding) {
    if (running_) {
        return false;
    }
    Join(); // the previous worker has posted its end and is finishing
    running_ = true;
    // A cancel left from the previous save would stop this one at its first piece.
    cancel_ = false;
    worker_ = std::thread([this, text = std::move(text), path, encoding] {
        const QString error = WriteLogFile(text, path, encoding, cancel_, [this](int percent) {
            emit Progressed(percent); // queued to the owner's thread
        });
        // A Cancel that comes after the last piece does not undo the save: the error is empty and
        // it counts as saved.
        const bool cancelled = cancel_ && !error.isEmpty();
        QMetaObject::invokeMethod(
            this,
            [this, path, error, cancelled] {
                running_ = false;
                emit Finished(path, error, cancelled);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void LogFileWriter::Join() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

} // namespace kelsun
