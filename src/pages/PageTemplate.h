#pragma once

class QWidget;

namespace kelsun {

// ApplyDialogTemplate for a page: the controls and the page's initial size come from the template
// in dialog units, but a page is a child dialog that the main window moves and sizes to its page
// rectangle (clipping what lies outside, as the original framework does), so unlike a top-level
// dialog its size is not fixed.
void ApplyPageTemplate(QWidget& page);

} // namespace kelsun
