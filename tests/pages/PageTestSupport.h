#pragma once

#include "pages/ConfigPage.h"
#include "pages/PageRequests.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelsun::test {

// Ends the application when the tests end, before the exit handlers: destroyed among them, after
// Qt's own globals, it crashes once input events have been simulated.
class PageTestAppEnd : public ::testing::Environment {
public:
    explicit PageTestAppEnd(QApplication* app) : app_(app) {}
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    QApplication* app_;
};

// The one QApplication of a page test executable, made on first use, on the offscreen platform
// unless the environment names another.
inline QApplication& PageTestApp() {
    static QApplication* const app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static int argc = 1;
        static char name[] = "kelsun-page-test";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        ::testing::AddGlobalTestEnvironment(new PageTestAppEnd(made));
        return made;
    }();
    return *app;
}

class PageTest : public ::testing::Test {
protected:
    PageTest() { PageTestApp(); }
};

// Records the requests pages make of the main window, one readable line each.
class RecordingRequests : public PageRequests {
public:
    void WritePage(PageWriteCode code) override { Record("write " + std::to_string(code)); }
    void PageSelection(PageSelectionKind kind, int index) override {
        Record("selection " + std::to_string(kind) + " " + std::to_string(index));
    }
    void WritePollCommand(std::span<const std::uint8_t> image) override {
        Record("poll command " + std::to_string(image.size()));
    }
    void WriteJsonTemplate(std::span<const std::uint8_t> image) override {
        Record("json template " + std::to_string(image.size()));
    }
    void WriteDeviceJson(std::span<const std::uint8_t> image) override {
        Record("device json " + std::to_string(image.size()));
    }
    void ReadPage(PageReadCode code, int itemIndex) override {
        Record("read " + std::to_string(code) + " " + std::to_string(itemIndex));
    }

    std::vector<std::string> calls;

private:
    void Record(std::string call) { calls.push_back(std::move(call)); }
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

} // namespace kelsun::test
