// How the main window closes while a port is open on the simulated device: Esc in a field never
// closes it; the title bar's close does, also in the middle of an exchange, and ends cleanly.
#include "WindowOverSimulator.h"
#include "models/PageTable.h"
#include "serial/PosixSerialPort.h"
#include "view/BasicControls.h"
#include "view/MainWindowControls.h"
#include "view/NetworkControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

constexpr int kBasicDeviceIdEdit = BasicControl::DeviceIdEdit;
constexpr int kNetworkServerEdit = NetworkControl::IpEdit;

class WindowClosingOverSimulatorTest : public test::WindowOverSimulator {
protected:
    QWidget* PageField(int page, int controlId) {
        for (QWidget* widget : dialog->Page(page).findChildren<QWidget*>()) {
            if (widget->property("controlId").toInt() == controlId) {
                return widget;
            }
        }
        return nullptr;
    }
    // Whether a program could now take the simulator's port for itself.
    bool PortFree() {
        PosixSerialPort other;
        return other.Open(simulator->PortPath(), LineSettings{}).Ok();
    }
};

TEST_F(WindowClosingOverSimulatorTest, EscInAFieldLeavesTheWindowAndThePortOpen) {
    ASSERT_NE(dialog, nullptr);
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());
    auto* commandBox = qobject_cast<QComboBox*>(dialog->Control(MainControl::CommandList));
    const struct {
        const char* name;
        QWidget* field;
    } fields[] = {
        {"command box", commandBox->lineEdit()},
        {"period edit", dialog->Control(MainControl::SendPeriodEdit)},
        {"Basic page's device id", PageField(kPageBasic, kBasicDeviceIdEdit)},
        {"Network page's server address", PageField(kPageNetwork, kNetworkServerEdit)},
        {"send button", dialog->Control(MainControl::SendButton)},
    };
    for (const auto& [name, field] : fields) {
        SCOPED_TRACE(name);
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->PortOpen());
    }
}

TEST_F(WindowClosingOverSimulatorTest, ClosingWithThePortOpenEndsTheRunAndFreesThePort) {
    ASSERT_NE(dialog, nullptr);
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());
    QTimer::singleShot(0, dialog.get(), [this] { dialog->close(); });

    dialog->exec();

    EXPECT_FALSE(dialog->isVisible());
    dialog.reset();
    EXPECT_TRUE(PortFree());
}

TEST_F(WindowClosingOverSimulatorTest, ClosingDuringAnExchangeLetsItEndAndThenTheRun) {
    ASSERT_NE(dialog, nullptr);
    simulator->SetConfigMode(true);
    Click(MainControl::OpenPortButton);
    ASSERT_TRUE(dialog->PortOpen());
    qobject_cast<QComboBox*>(dialog->Control(MainControl::CommandList))
        ->setEditText(QStringLiteral("01 03 00 00 00 0A C5 CD"));
    bool sendReturned = false;
    bool closedDuringSend = false;
    QTimer::singleShot(0, dialog.get(), [&] {
        // Runs inside the send's wait for the reply, which keeps processing events.
        QTimer::singleShot(0, dialog.get(), [&] {
            closedDuringSend = !sendReturned;
            dialog->close();
        });
        Click(MainControl::SendButton);
        sendReturned = true;
    });

    dialog->exec();

    EXPECT_TRUE(closedDuringSend);
    EXPECT_TRUE(sendReturned);
    EXPECT_FALSE(dialog->isVisible());
    // The exchange finished: its reply is in the log.
    const QStringList lines = LogText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.last().contains(QStringLiteral("收←◆ 01")));
    dialog.reset();
    EXPECT_TRUE(PortFree());
}

} // namespace
} // namespace kelsun
