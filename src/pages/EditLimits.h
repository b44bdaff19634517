#pragma once

class QLineEdit;

namespace kelsun {

// Keystroke limits of the pages' edit boxes. Both refuse what does not fit as it is typed or
// pasted; texts the page sets itself are not checked, as in the rest of the pages.

// "Digits only": anything but 0-9 is refused.
void MakeDigitsOnly(QLineEdit* edit);

// At most maxBytes bytes in code page 936 (a Chinese character takes two), the width of the
// register field the text goes into.
void LimitGbkBytes(QLineEdit* edit, int maxBytes);

} // namespace kelsun
