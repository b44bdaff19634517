#pragma once

#include <QFont>
#include <QRect>

class QWidget;

namespace kelsun {

// Dialog base units of a font, as the Windows dialog manager computes them for dialog templates:
// x is the average width of the 52 letters "A".."Z", "a".."z" (rounded), y the font height
// (ascent + descent). A dialog unit is x / 4 pixels across and y / 8 pixels down.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
};

DialogBaseUnits BaseUnitsOf(const QFont& font);

// The font every window of the program uses: a CJK sans serif at 9 points, standing in for the
// dialog templates' Chinese system font. The templates were laid out for a font whose line is
// little taller than its em (base units 6 x 12 at 96 DPI); the family is chosen for the same
// proportions, since the base height, and with it the whole window, grows with the line height:
// WenQuanYi Micro Hei (a line of 1.17 em) gives 7 x 14 and a 971 x 642 px main window, while
// Noto Sans CJK (1.45 em) gives 7 x 17 and 971 x 780 px, too tall for a 768-line screen with a
// taskbar. Noto Sans CJK stays as the fallback where Micro Hei is not installed.
QFont DialogFont();

// Dialog units to pixels, rounded to the nearest pixel as the Windows dialog manager does.
int DluToPixelsX(int dlu, DialogBaseUnits units);
int DluToPixelsY(int dlu, DialogBaseUnits units);
QRect DluToPixels(const QRect& dlu, DialogBaseUnits units);

// Our .ui files are dialog templates: their geometry is in dialog units, exactly the numbers of
// the template tables, so they can be compared and edited one to one. After setupUi this converts
// them to pixels through the base units of DialogFont(), which becomes the dialog's font:
//   - the dialog's size becomes its fixed size (no resizing);
//   - every descendant widget that carries the dynamic property "controlId" (the template's
//     controls; statics without an id carry -1) is moved and sized; widgets that a control makes
//     for itself (a combo's line edit, scroll bars) carry no id and are left alone;
//   - a drop-down list's template height is the height of the list when dropped, as in a
//     Windows dialog template: the control keeps its own height and shows as many items as fit in
//     that height;
//   - group boxes are frames drawn behind the controls they surround and take no mouse input,
//     whatever their place in the template order.
void ApplyDialogTemplate(QWidget* dialog);

} // namespace kelsun
