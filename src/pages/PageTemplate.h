#pragma once

class QWidget;

namespace kelsun {

// Converts a page's template geometry to pixels (ApplyDialogTemplate) and then lets the page be
// sized from outside: the tab control that hosts a page gives it the page rectangle, whatever
// the size of its template, and the controls stay where the template put them. Every list
// starts with no selection.
void ApplyPageTemplate(QWidget* page);

} // namespace kelsun
