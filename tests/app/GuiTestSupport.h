#pragma once

#include "app/Prompt.h"
#include "app/WindowServices.h"

#include <QApplication>
#include <QStringList>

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
    static QApplication app(argc, argv);
    return app;
}

// Base of GUI test fixtures: the application exists before any member widget is built.
class GuiTest : public ::testing::Test {
protected:
    GuiTest() { GuiApp(); }
};

// Records every prompt and answers confirmations from a queue (OK when empty).
class RecordingPrompt : public Prompt {
public:
    void Message(const QString& text) override { messages.push_back(text); }
    bool Confirm(const QString& text) override {
        questions.push_back(text);
        if (answers.empty()) {
            return true;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QStringList messages;
    QStringList questions;
    std::deque<bool> answers;
};

// Services for a window under test: the recording prompt, no cmdlist.txt or default.ini unless
// the test puts them in `programDir`, and a fixed clock (16:30:00.500 UTC).
inline WindowServices Services(Prompt& prompt, std::string programDir = "/nonexistent") {
    WindowServices services;
    services.prompt = &prompt;
    services.programDir = std::move(programDir);
    services.clock = [] {
        using namespace std::chrono;
        return system_clock::time_point(hours(16) + minutes(30) + milliseconds(500));
    };
    return services;
}

} // namespace kelsun::test
