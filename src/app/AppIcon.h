#pragma once

#include <QIcon>

namespace kelsun {

// The application icon, drawn rather than loaded so that the program carries no image files.
QIcon AppIcon();

} // namespace kelsun
