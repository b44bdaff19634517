#pragma once

#include <QHash>

class QWidget;

namespace kelsun {

// The widgets under `root` that carry a template control id (the "controlId" property that their
// .ui gives them), by that id. Negative ids mark template frames that no code reaches and are
// left out.
QHash<int, QWidget*> TemplateControls(const QWidget& root);

} // namespace kelsun
