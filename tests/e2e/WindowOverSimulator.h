#pragma once

// The real main window on the offscreen platform with the simulated device's port listed
// first: the fixture of the end-to-end tests.
#include "app/DemoDevice.h"
#include "app/GuiTestSupport.h"
#include "app/KelsunDlg.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace kelsun::test {

class WindowOverSimulator : public GuiTest {
protected:
    WindowOverSimulator() {
        std::string error;
        const std::optional<SimulatorOptions> options = DemoSimulatorOptions("kt320", error);
        simulator = options ? DeviceSimulator::Start(*options, error) : nullptr;
        if (simulator == nullptr) {
            ADD_FAILURE() << error;
            return;
        }
        LaunchOptions launch;
        launch.extraPorts = {simulator->PortPath()};
        dialog = std::make_unique<CKelsunDlg>(Services(prompt), launch);
        dialog->show();
    }

    void Click(int id) { QTest::mouseClick(dialog->Control(id), Qt::LeftButton); }
    QString LogText() {
        return qobject_cast<QPlainTextEdit*>(dialog->Control(1003))->toPlainText();
    }

    RecordingPrompt prompt;
    std::unique_ptr<DeviceSimulator> simulator;
    std::unique_ptr<CKelsunDlg> dialog;
};

} // namespace kelsun::test
