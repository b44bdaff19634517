// The main window's size at 96 DPI with the fonts scripts/setup installs: it fits a laptop screen
// with a taskbar, and every text of the window and its nine pages fits its control.
#include "GuiTestSupport.h"
#include "app/KelsunDlg.h"
#include "models/PageTable.h"
#include "pages/DialogUnits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <gtest/gtest.h>

namespace kelsun {
namespace {

// A 1366 x 768 screen less a 40-pixel taskbar.
constexpr QSize kFreeScreen{1366, 728};
// What a window manager adds around the client area at 96 DPI, at most: borders and a title bar
// (the offscreen platform draws none).
constexpr QSize kDecoration{16, 40};

class MainWindowSizeTest : public test::GuiTest {
protected:
    test::RecordingPrompt prompt;
    CKelsunDlg dialog{test::Services(prompt), LaunchOptions{}};
};

TEST_F(MainWindowSizeTest, DialogFontHasTheBaseUnitsTheTemplatesWereLaidOutFor) {
    ASSERT_EQ(dialog.logicalDpiY(), 96);
    EXPECT_EQ(QFontInfo(DialogFont()).family(), QStringLiteral("WenQuanYi Micro Hei"))
        << "scripts/setup installs it (fonts-wqy-microhei)";
    const DialogBaseUnits units = BaseUnitsOf(DialogFont());
    EXPECT_EQ(units.x, 7);  // 344 / 52 = 6.6 rounded
    EXPECT_EQ(units.y, 14); // ascent 11 + descent 3
}

TEST_F(MainWindowSizeTest, WindowFitsALaptopScreenWithATaskbar) {
    ASSERT_EQ(dialog.logicalDpiY(), 96);
    const DialogBaseUnits units = BaseUnitsOf(DialogFont());
    EXPECT_EQ(dialog.size(), DluToPixels(QRect(0, 0, 555, 367), units).size());
    const QSize framed = dialog.size() + kDecoration;
    EXPECT_LE(framed.width(), kFreeScreen.width());
    EXPECT_LE(framed.height(), kFreeScreen.height());
}

// The room a button's style leaves for its text (`element`: the button's kind of contents).
QSize TextRoom(QAbstractButton* button, QStyle::SubElement element) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(element, &option, button).size();
}

// The height an edit's style leaves for its line.
int LineHeight(QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).height();
}

// Where `control` shows its text in too little room, what is cut; empty when everything fits.
QString ClippedText(QWidget* control) {
    const QFontMetrics metrics(control->font());
    const auto cut = [&](const QString& text, QSize room) {
        const bool fits =
            metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height();
        return fits ? QString() : text;
    };
    for (QWidget* owner = control->parentWidget(); owner != nullptr;
         owner = owner->parentWidget()) {
        if (qobject_cast<QScrollArea*>(owner) != nullptr) {
            return {}; // what does not fit scrolls into view
        }
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->wordWrap()) {
            return label->heightForWidth(label->width()) <= label->height() ? QString()
                                                                            : label->text();
        }
        return cut(label->text(), label->contentsRect().size());
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        return cut(button->text(), TextRoom(button, QStyle::SE_PushButtonContents));
    }
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        return cut(box->text(), TextRoom(box, QStyle::SE_CheckBoxContents));
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        return metrics.height() <= LineHeight(edit) ? QString() : QStringLiteral("a line of text");
    }
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i) {
            if (QString text = cut(list->itemText(i), field.size()); !text.isEmpty()) {
                return text;
            }
        }
    }
    return {};
}

// The page a control is on, or the main window.
const char* OwnerOf(QWidget* control) {
    for (QWidget* owner = control->parentWidget(); owner != nullptr;
         owner = owner->parentWidget()) {
        if (qobject_cast<ConfigPage*>(owner) != nullptr || owner->isWindow()) {
            return owner->metaObject()->className();
        }
    }
    return "";
}

TEST_F(MainWindowSizeTest, EveryTextOfTheWindowAndItsPagesFitsItsControl) {
    int checked = 0;
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        if (!control->property("controlId").isValid()) {
            continue;
        }
        ++checked;
        const QString clipped = ClippedText(control);
        EXPECT_TRUE(clipped.isEmpty())
            << OwnerOf(control) << " " << control->objectName().toStdString() << " "
            << control->width() << "x" << control->height() << ": " << clipped.toStdString();
    }
    EXPECT_GT(checked, 200); // the window's controls and all nine pages'
}

} // namespace
} // namespace kelsun
