// Saving a traffic log of the memory cap's size (32 MiB), offscreen:
//
// 1. The write itself, UTF-8 and GBK, to a file in the temporary folder.
// 2. The window's side: the save started through LogFileWriter from a slot while a 1 ms timer
//    measures the longest gap between its ticks. Writing on the GUI thread would stall it for
//    the whole write; the worker keeps it running. Goal: longest stall <= 50 ms, and the stall
//    a small fraction of the save's duration.
//
//   QT_QPA_PLATFORM=offscreen bench_log_save

#include "app/LogFileWriter.h"
#include "monitor/TrafficLog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

namespace {

using namespace kelsun;

std::string FullLog() {
    TrafficLog log(std::chrono::system_clock::now);
    const std::array<std::uint8_t, 8> request{0x01, 0x03, 0x10, 0x00, 0x00, 0x02, 0xC1, 0x0B};
    const std::array<std::uint8_t, 9> reply{0x01, 0x03, 0x04, 0x00, 0x00, 0x25, 0x80, 0x00, 0x00};
    // Up to just below the cap (each batch adds about 170 KiB; at the cap the log would trim).
    constexpr std::size_t kFilled = TrafficLog::kDefaultCapacityBytes - (std::size_t{1} << 20);
    while (log.Text().size() < kFilled) {
        for (int i = 0; i < 1000; ++i) {
            log.LogTransmit(request);
            log.LogReceiveChunk(reply, true);
            log.LogStatus("连接设备成功");
        }
    }
    return log.Text();
}

double Seconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const std::string text = FullLog();
    const QString path = QDir::temp().filePath(QStringLiteral("kelsun-bench-log.txt"));
    std::printf("log: %.1f MiB\n", static_cast<double>(text.size()) / (1 << 20));

    const std::atomic<bool> noCancel = false;
    for (const LogEncoding encoding : {LogEncoding::Utf8, LogEncoding::Gbk}) {
        QElapsedTimer timer;
        timer.start();
        const QString error = WriteLogFile(text, path, encoding, noCancel, nullptr);
        std::printf("%s write on the calling thread: %.3f s %s\n",
                    encoding == LogEncoding::Utf8 ? "UTF-8" : "GBK", Seconds(timer),
                    error.toStdString().c_str());
    }

    LogFileWriter writer;
    QTimer ticker;
    QElapsedTimer sinceTick;
    QElapsedTimer total;
    qint64 longestGapNs = 0;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
        sinceTick.start();
    });
    QObject::connect(&writer, &LogFileWriter::Finished, [&] {
        ticker.stop();
        app.quit();
    });
    QTimer::singleShot(0, [&] {
        sinceTick.start();
        ticker.start();
        total.start();
        writer.Start(text, path, LogEncoding::Gbk);
    });
    app.exec();
    const double saveSeconds = Seconds(total);
    const double stallSeconds = static_cast<double>(longestGapNs) / 1e9;
    std::printf("GBK save through the worker: %.3f s; longest event-loop stall %.1f ms "
                "(%.3f of the save)\n",
                saveSeconds, stallSeconds * 1000, stallSeconds / saveSeconds);
    QFile::remove(path);
    return 0;
}
