/*
 * Lays out a dialog whose .ui geometry is given in dialog units by converting it to pixels for the
 * font in use. ApplyDialogTemplate sets the font first, derives the base units from it, then
 * converts the controls and finally the dialog's own size. It overwrites the geometry it reads, so
 * a second run on the same dialog would scale it again.
 */
#include "pages/DialogUnits.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QWidget>

#include <algorithm>

namespace kelsun {

namespace {

constexpr int kLetterCount = 52; // "A".."Z" and "a".."z"

// x * numerator / denominator rounded half away from zero (the framework's MulDiv, whose order of
// arguments the dialog-unit formulas are written in).
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int MulDiv(int x, int numerator, int denominator) {
    // Widened before multiplying so that the product cannot overflow an int. With a positive
    // denominator, 7 * 6 / 4 gives (42 + 2) / 4 = 11, and -7 gives -11.
    const long long product = static_cast<long long>(x) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

void ConvertControl(QWidget* control, DialogBaseUnits units) {
    const QRect pixels = DluToPixels(control->geometry(), units);
    auto* combo = qobject_cast<QComboBox*>(control);
    if (combo == nullptr) {
        control->setGeometry(pixels);
        return;
    }
    // A combo box's template height includes its opened list. With 120 pixels, an own height of 24
    // and items of 16, (120 - 24) / 16 leaves 6 visible rows; a template height too small for a
    // list still gives one.
    const int ownHeight = combo->sizeHint().height();
    const int itemHeight = QFontMetrics(combo->font()).height() + 2;
    combo->setMaxVisibleItems(std::max(1, (pixels.height() - ownHeight) / itemHeight));
    combo->setGeometry(pixels.x(), pixels.y(), pixels.width(), ownHeight);
}

} // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    // The horizontal unit is the average letter width, rounded: 392 pixels for the 52 letters give
    // 8.
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                 "abcdefghijklmnopqrstuvwxyz"));
    return {MulDiv(letters, 1, kLetterCount), metrics.height()};
}

QFont DialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Source Han Sans SC"), QStringLiteral("Microsoft YaHei"),
                      QStringLiteral("SimSun")});
    font.setPointSize(9);
    return font;
}

int DluToPixelsX(int dlu, DialogBaseUnits units) {
    // Four horizontal units make one base width: 50 units at a base of 7 are 87.5, rounded to 88
    // pixels.
    return MulDiv(dlu, units.x, 4);
}

int DluToPixelsY(int dlu, DialogBaseUnits units) {
    return MulDiv(dlu, units.y, 8);
}

QRect DluToPixels(const QRect& dlu, DialogBaseUnits units) {
    return {DluToPixelsX(dlu.x(), units), DluToPixelsY(dlu.y(), units),
            DluToPixelsX(dlu.width(), units), DluToPixelsY(dlu.height(), units)};
}

void ApplyDialogTemplate(QWidget* dialog) {
    dialog->setFont(DialogFont());
    const DialogBaseUnits units = BaseUnitsOf(dialog->font());
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
        // Widgets without an id, such as the inner parts of a combo box, keep their geometry.
        if (!control->property("controlId").isValid()) {
            continue;
        }
        ConvertControl(control, units);
        if (qobject_cast<QGroupBox*>(control) != nullptr) {
            // A group box goes behind its siblings and lets the mouse through, so it cannot cover
            // the controls drawn inside its frame.
            control->lower();
            control->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }
    dialog->setFixedSize(DluToPixelsX(dialog->width(), units),
                         DluToPixelsY(dialog->height(), units));
}

} // namespace kelsun
