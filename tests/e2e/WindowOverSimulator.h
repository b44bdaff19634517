#pragma once

// The real main window on the offscreen platform with the simulated device's port listed
// first: the fixture of the end-to-end tests.
#include "app/DemoDevice.h"
#include "app/GuiTestSupport.h"
#include "app/KelsunDlg.h"
#include "view/MainWindowControls.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelsun::test {

class WindowOverSimulator : public GuiTest {
protected:
    // The simulator plays `model`; the program's folder (for default.ini) is `programDir`.
    explicit WindowOverSimulator(std::string_view model = "kt320",
                                 std::string programDir = "/nonexistent") {
        std::string error;
        const std::optional<SimulatorOptions> options = DemoSimulatorOptions(model, error);
        simulator = options ? DeviceSimulator::Start(*options, error) : nullptr;
        if (simulator == nullptr) {
            ADD_FAILURE() << error;
            return;
        }
        LaunchOptions launch;
        launch.extraPorts = {simulator->PortPath()};
        dialog = std::make_unique<CKelsunDlg>(Services(prompt, std::move(programDir)), launch);
        dialog->show();
    }

    void Click(int id) { QTest::mouseClick(dialog->Control(id), Qt::LeftButton); }
    // Presses the window's shortcut (Ctrl+S, Ctrl+O).
    void Press(QKeySequence::StandardKey key) {
        QAction* action = ShortcutAction(*dialog, key);
        ASSERT_NE(action, nullptr);
        action->trigger();
    }
    QString LogText() {
        return qobject_cast<QPlainTextEdit*>(dialog->Control(MainControl::LogEdit))->toPlainText();
    }

    RecordingPrompt prompt;
    std::unique_ptr<DeviceSimulator> simulator;
    std::unique_ptr<CKelsunDlg> dialog;
};

} // namespace kelsun::test
