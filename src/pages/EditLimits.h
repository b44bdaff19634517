#pragma once

class QLineEdit;

namespace kelsun {

// Length limit of the pages' text fields: what does not fit is refused as it is typed or
// pasted; texts the page sets itself are not checked, as in the rest of the pages. (Digits-only
// fields use TypedTextFilter.)

// At most maxBytes bytes in code page 936 (a Chinese character takes two), the width of the
// register field the text goes into.
void LimitGbkBytes(QLineEdit* edit, int maxBytes);

} // namespace kelsun
