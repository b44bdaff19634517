#pragma once

#include "app/LogFileWriter.h"

#include <QString>

#include <optional>

class QWidget;

namespace kelsun {

struct LogFileChoice {
    QString path;
    LogEncoding encoding = LogEncoding::Utf8;
};

// Asks where to save the traffic log and in which encoding. The window asks through this seam
// so that tests choose the file; the real one is a file dialog.
class LogFileChooser {
public:
    virtual ~LogFileChooser() = default;
    // std::nullopt when the user cancelled.
    virtual std::optional<LogFileChoice> ChooseLogFile(QWidget* owner) = 0;
};

// A save dialog whose file types are the two encodings, UTF-8 first and chosen by default.
class DialogLogFileChooser final : public LogFileChooser {
public:
    std::optional<LogFileChoice> ChooseLogFile(QWidget* owner) override;
};

} // namespace kelsun
