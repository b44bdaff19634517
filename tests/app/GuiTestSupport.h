#pragma once

#include "app/Prompt.h"
#include "app/WindowServices.h"
#include "serial/PortEnumerator.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>

namespace kelsun::test {

// The one QApplication of a GUI test executable, made on first use, on the offscreen platform
// unless the environment names another.
inline QApplication& GuiApp() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "kelsun-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit, other static Qt objects (the test input devices) may already be
    // gone, and tearing the application down after them crashes.
    static auto* app = new QApplication(argc, argv);
    // Settings of this run only: what one test turns on must not reach another test, nor the
    // technician's own settings.
    static QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    return *app;
}

// The window's action with the standard shortcut, as pressing its keys triggers it; nullptr when
// it has none.
inline QAction* ShortcutAction(QWidget& window, QKeySequence::StandardKey key) {
    for (QAction* action : window.actions()) {
        if (action->shortcut() == QKeySequence(key)) {
            return action;
        }
    }
    return nullptr;
}

// Base of GUI test fixtures: the application exists before any member widget is built.
class GuiTest : public ::testing::Test {
protected:
    GuiTest() { GuiApp(); }
};

// Records every prompt and answers confirmations from a queue (OK when empty).
class RecordingPrompt : public Prompt {
public:
    using Prompt::Message;
    void Message(const QString& text, const QString& caption) override {
        messages.push_back(text);
        captions.push_back(caption);
    }
    bool Confirm(const QString& text, const QString& caption) override {
        questions.push_back(text);
        questionCaptions.push_back(caption);
        if (answers.empty()) {
            return true;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QString ChooseFileToSave(const QString& caption, const QString& folder,
                             const QString& /*filter*/) override {
        return ChosenFile(caption, folder);
    }
    QString ChooseFileToOpen(const QString& caption, const QString& folder,
                             const QString& /*filter*/) override {
        return ChosenFile(caption, folder);
    }
    QString ChosenFile(const QString& caption, const QString& folder) {
        fileQuestions.push_back(caption);
        fileFolders.push_back(folder);
        if (files.empty()) {
            return {};
        }
        QString file = files.front();
        files.pop_front();
        return file;
    }

    QStringList messages;
    // The caption of each message, in step with `messages` (empty: the window's own).
    QStringList captions;
    QStringList questions;
    QStringList questionCaptions;
    std::deque<bool> answers;
    // The files chosen in the file dialogs, in turn (cancelled when none is left).
    std::deque<QString> files;
    QStringList fileQuestions;
    QStringList fileFolders;
};

// The PC's serial ports as a test sets them; std::nullopt plays a failing enumeration.
class FakePortEnumerator : public PortEnumerator {
public:
    std::optional<std::vector<PortEntry>> EnumeratePorts() override { return ports; }

    std::optional<std::vector<PortEntry>> ports = std::vector<PortEntry>{};
};

// Services for a window under test: the recording prompt, no cmdlist.txt or default.ini unless
// the test puts them in `programDir` (never the user's or the system's default.ini), a fixed clock
// (16:30:00.500 UTC), the ports of `ports` (none when not given), no hot-plug monitor, and
// remembered choices in a file of the test's own (fresh for each test executable), never the
// user's.
inline WindowServices Services(Prompt& prompt, std::string programDir = "/nonexistent",
                               PortEnumerator* ports = nullptr) {
    static FakePortEnumerator noPorts;
    WindowServices services;
    services.prompt = &prompt;
    services.portEnumerator = ports != nullptr ? ports : &noPorts;
    services.watchHotPlug = false;
    services.programDir = std::move(programDir);
    services.userAndSystemProfiles = false;
    static const std::string settings = [] {
        const QString file = QDir::temp().filePath(
            QStringLiteral("kelsun-test-%1.ini").arg(QCoreApplication::applicationPid()));
        QFile::remove(file);
        return file.toStdString();
    }();
    services.settingsFile = settings;
    services.clock = [] {
        using namespace std::chrono;
        return system_clock::time_point(hours(16) + minutes(30) + milliseconds(500));
    };
    return services;
}

} // namespace kelsun::test
