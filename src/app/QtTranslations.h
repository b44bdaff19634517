#pragma once

class QCoreApplication;

namespace kelsun {

// Makes Qt's own texts (standard buttons, the file dialog, context menus) speak the window's
// language. The window's texts are Chinese whatever the system locale, and its questions name the
// buttons 确定 and 取消, so Qt's Simplified Chinese translation is loaded, not the locale's.
// Returns false when Qt's translation files are not installed (the texts stay English).
bool InstallQtTranslations(QCoreApplication& app);

} // namespace kelsun
