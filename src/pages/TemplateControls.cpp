/*
 * Walks the whole widget tree below a root and indexes widgets by control id; if two share an id,
 * the later one found replaces the earlier.
 */
#include "pages/TemplateControls.h"

#include <QVariant>
#include <QWidget>

namespace kelsun {

QHash<int, QWidget*> TemplateControls(const QWidget& root) {
    QHash<int, QWidget*> controls;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        const QVariant id = widget->property("controlId");
        if (id.isValid() && id.toInt() >= 0) {
            controls.insert(id.toInt(), widget);
        }
    }
    return controls;
}

} // namespace kelsun
