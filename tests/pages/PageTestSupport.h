#pragma once

#include "config/ConfigProfile.h"
#include "models/PageTable.h"
#include "pages/ConfigPage.h"
#include "pages/PageMessage.h"
#include "view/ConfigFields.h"
#include "view/PageRequests.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

namespace kelsun::test {

// The one QApplication of a page test executable, on the offscreen platform unless the
// environment names another. It goes when the tests end, before the program's exit handlers:
// destroyed among them, after Qt's own globals, it crashes once input events have been simulated.
class PageAppEnvironment : public ::testing::Environment {
public:
    static QApplication& App() {
        if (app_ == nullptr) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
                qputenv("QT_QPA_PLATFORM", "offscreen");
            }
            static int argc = 1;
            static char name[] = "kelsun-page-test";
            static char* argv[] = {name, nullptr};
            app_ = new QApplication(argc, argv);
            ::testing::AddGlobalTestEnvironment(new PageAppEnvironment);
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

// Records the requests pages make of the main window, one readable line each ("write 3",
// "selection 2", "poll command 29", "json template 23", "device json 3", "read 5 0"), and the
// bytes of each write image, in order.
class RecordingRequests : public PageRequests {
public:
    void WritePage(PageWriteCode code) override {
        calls.push_back("write " + std::to_string(code));
    }
    void PageSelection(PageSelectionKind kind) override {
        calls.push_back("selection " + std::to_string(kind));
    }
    // An entry as "poll command 29", a page write as "write 8"; a page passes on no refusal.
    void WritePrepared(int pageIndex, const PageWrite& write) override {
        if (const auto* entry = std::get_if<EntryWrite>(&write)) {
            static constexpr std::array<std::pair<const char*, int>, 3> kLists{{
                {"poll command", kPagePollCommand},
                {"json template", kPageJsonTemplate},
                {"device json", kPageJson},
            }};
            const auto& [name, page] = kLists.at(static_cast<std::size_t>(entry->list));
            EXPECT_EQ(pageIndex, page) << name;
            RecordImage(name, entry->image);
        } else if (const auto* code = std::get_if<PageWriteCode>(&write)) {
            EXPECT_EQ(pageIndex, *code == kWriteKt310Format ? kPageKt310 : kPageKt310Threshold);
            WritePage(*code);
        } else {
            ADD_FAILURE() << "page " << pageIndex << " passed on its refusal";
        }
    }
    void ReadPage(PageReadCode code, int itemIndex) override {
        calls.push_back("read " + std::to_string(code) + " " + std::to_string(itemIndex));
    }

    std::vector<std::string> calls;
    std::vector<std::vector<std::uint8_t>> images;

private:
    void RecordImage(const std::string& what, std::span<const std::uint8_t> image) {
        calls.push_back(what + " " + std::to_string(image.size()));
        images.emplace_back(image.begin(), image.end());
    }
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

// The page's control with the template id, as the given widget class; fails the test when absent.
template <typename Widget> Widget* ControlOf(QWidget& page, int controlId) {
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        const QVariant id = widget->property("controlId");
        if (id.isValid() && id.toInt() == controlId) {
            auto* control = qobject_cast<Widget*>(widget);
            EXPECT_NE(control, nullptr) << "control " << controlId << " has another class";
            return control;
        }
    }
    ADD_FAILURE() << "no control " << controlId;
    return nullptr;
}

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
    PageTest() { PageAppEnvironment::App(); }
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
        CConfigProfile profile{ProfileSections()};
        profile.SetPath(profilePath_.string());
        return profile;
    }

private:
    std::filesystem::path profilePath_;
};

} // namespace kelsun::test
