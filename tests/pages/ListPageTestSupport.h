#pragma once

#include "config/ConfigProfile.h"
#include "pages/ConfigPage.h"
#include "pages/PageMessage.h"
#include "pages/PageRequests.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kelsun::test {

// The one QApplication of a GUI test executable, on the offscreen platform unless the
// environment names another. It goes when the tests end, before the program's exit handlers:
// at that point Qt's input devices (made by QTest's key clicks) can still be torn down.
class GuiAppEnvironment : public ::testing::Environment {
public:
    static QApplication& App() {
        if (app_ == nullptr) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            static int argc = 1;
            static char name[] = "kelsun-pages-test";
            static char* argv[] = {name, nullptr};
            app_ = new QApplication(argc, argv);
            ::testing::AddGlobalTestEnvironment(new GuiAppEnvironment);
        }
        return *app_;
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    static inline QApplication* app_ = nullptr;
};

inline QApplication& GuiApp() {
    return GuiAppEnvironment::App();
}

// Records every request a page makes of the main window, with the write images' bytes.
class RecordingRequests : public PageRequests {
public:
    struct Call {
        std::string what; // "WritePage", "Selection", "PollCommand", "JsonTemplate", ...
        int code = 0;
        int index = 0;
        std::vector<std::uint8_t> image;
    };

    void WritePage(PageWriteCode code) override { calls.push_back({"WritePage", code, 0, {}}); }
    void PageSelection(PageSelectionKind kind, int index) override {
        calls.push_back({"Selection", kind, index, {}});
    }
    void WritePollCommand(std::span<const std::uint8_t> image) override {
        calls.push_back({"PollCommand", 0, 0, {image.begin(), image.end()}});
    }
    void WriteJsonTemplate(std::span<const std::uint8_t> image) override {
        calls.push_back({"JsonTemplate", 0, 0, {image.begin(), image.end()}});
    }
    void WriteDeviceJson(std::span<const std::uint8_t> image) override {
        calls.push_back({"DeviceJson", 0, 0, {image.begin(), image.end()}});
    }
    void ReadPage(PageReadCode code, int itemIndex) override {
        calls.push_back({"ReadPage", code, itemIndex, {}});
    }

    std::vector<Call> calls;
};

// Records the page's message boxes as (text, caption).
struct RecordedMessages {
    PageMessage Sink() {
        return [this](const QString& text, const QString& caption) {
            shown.emplace_back(text, caption);
        };
    }
    std::vector<std::pair<QString, QString>> shown;
};

// The user's actions on a page's controls, with the notices the user's own actions give.
inline void Choose(ConfigPage& page, int controlId, int index) {
    page.SetComboIndex(controlId, index);
    for (QComboBox* combo : page.findChildren<QComboBox*>()) {
        if (combo->property("controlId").toInt() == controlId) {
            emit combo->activated(index);
        }
    }
}

inline void Click(ConfigPage& page, int controlId) {
    for (QAbstractButton* button : page.findChildren<QAbstractButton*>()) {
        if (button->property("controlId").toInt() == controlId) {
            button->click();
        }
    }
}

inline void LeaveField(ConfigPage& page, int controlId) {
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        if (widget->property("controlId").toInt() == controlId) {
            QFocusEvent leave(QEvent::FocusOut);
            QApplication::sendEvent(widget, &leave);
        }
    }
}

// Base of page test fixtures: the application exists before the page; a profile file of the
// test's own, removed afterwards.
class PageTest : public ::testing::Test {
protected:
    PageTest() { GuiApp(); }
    ~PageTest() override {
        if (!profilePath_.empty()) {
            std::filesystem::remove(profilePath_);
        }
    }

    CConfigProfile ProfileWith(const std::string& text) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            c = c == '/' ? '-' : c;
        }
        profilePath_ = std::filesystem::temp_directory_path() /
                       ("kelsun-page-" + std::to_string(::getpid()) + "-" + name + ".ini");
        std::ofstream file(profilePath_, std::ios::binary);
        file << text;
        file.close();
        EXPECT_TRUE(file.good()) << "cannot write " << profilePath_;
        CConfigProfile profile;
        profile.SetPath(profilePath_.string());
        return profile;
    }

private:
    std::filesystem::path profilePath_;
};

} // namespace kelsun::test
