#include "pages/PageTemplate.h"

#include "pages/DialogUnits.h"

#include <QWidget>

namespace kelsun {

void ApplyPageTemplate(QWidget& page) {
    ApplyDialogTemplate(&page);
    page.setMinimumSize(0, 0);
    page.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

} // namespace kelsun
