#include "pages/DialogUnits.h"
#include "GuiTestSupport.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>

namespace kelsun {
namespace {

TEST(DialogUnitsTest, ConvertsThroughTheBaseUnitsRoundingToTheNearestPixel) {
    const DialogBaseUnits units{7, 14};
    EXPECT_EQ(DluToPixelsX(555, units), 971); // 971.25
    EXPECT_EQ(DluToPixelsY(367, units), 642); // 642.25
    EXPECT_EQ(DluToPixelsX(2, units), 4);     // 3.5 rounds up, as MulDiv does
    EXPECT_EQ(DluToPixelsY(-4, {7, 13}), -7); // -6.5 rounds away from zero
    EXPECT_EQ(DluToPixels(QRect(4, 8, 32, 9), units), QRect(7, 14, 56, 16));
}

class DialogTemplateTest : public test::GuiTest {};

TEST_F(DialogTemplateTest, ControlsInDialogUnitsBecomePixelsAndGroupBoxesGoBehind) {
    QDialog dialog;
    dialog.resize(100, 50);
    auto* button = new QPushButton(QStringLiteral("发送"), &dialog);
    button->setGeometry(3, 35, 39, 14);
    button->setProperty("controlId", 1006);
    auto* list = new QComboBox(&dialog);
    list->setGeometry(50, 4, 40, 66);
    list->setProperty("controlId", 1007);
    auto* frame = new QGroupBox(&dialog);
    frame->setGeometry(1, 30, 98, 19);
    frame->setProperty("controlId", -1);
    auto* helper = new QPushButton(&dialog); // not a template control
    helper->setGeometry(1, 2, 3, 4);

    ApplyDialogTemplate(&dialog);
    const DialogBaseUnits units = BaseUnitsOf(DialogFont());
    EXPECT_EQ(dialog.font(), DialogFont());
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.width(), DluToPixelsX(100, units));
    EXPECT_EQ(button->geometry(), DluToPixels(QRect(3, 35, 39, 14), units));
    EXPECT_EQ(list->y(), DluToPixelsY(4, units));
    EXPECT_EQ(list->height(), list->sizeHint().height()); // 66 is the dropped list's height
    EXPECT_EQ(helper->geometry(), QRect(1, 2, 3, 4));
    EXPECT_EQ(dialog.children().indexOf(frame), 0); // lowest in the stacking order
    EXPECT_TRUE(frame->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The text must fit its control in this font: "恢复出厂设置" on a 50-unit button.
    EXPECT_LE(QFontMetrics(DialogFont()).horizontalAdvance(QStringLiteral("恢复出厂设置")),
              DluToPixelsX(50, units) - 6);
}

} // namespace
} // namespace kelsun
