#pragma once

#include <QString>

#include <functional>

namespace kelsun {

// How a page shows a message box (OK button only) without knowing the window's prompt: the main
// window injects one that goes through its prompt seam; tests inject a recorder. Until one is
// set, a page's messages go nowhere, so the window sets it right after creating the page.
using PageMessage = std::function<void(const QString& text, const QString& caption)>;

} // namespace kelsun
