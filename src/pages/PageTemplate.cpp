#include "pages/PageTemplate.h"

#include "pages/DialogUnits.h"

#include <QComboBox>
#include <QWidget>

namespace kelsun {

void ApplyPageTemplate(QWidget* page) {
    ApplyDialogTemplate(page);
    page->setMinimumSize(0, 0);
    page->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // A list that gets items selects the first; a page's lists start with no selection.
    for (QComboBox* list : page->findChildren<QComboBox*>()) {
        list->setCurrentIndex(-1);
    }
}

} // namespace kelsun
