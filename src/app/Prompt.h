#pragma once

#include <QString>

namespace kelsun {

// Message boxes of the program. The window asks through this seam so that tests read what would
// have been shown and give the answer.
class Prompt {
public:
    virtual ~Prompt() = default;

    // A message with an OK button under the window's caption; returns when the user has
    // acknowledged it.
    void Message(const QString& text) { Message(text, QString()); }
    // The same under `caption` (the window's caption when empty), as the pages' messages are.
    virtual void Message(const QString& text, const QString& caption) = 0;
    // A question with OK and Cancel (Cancel the default) under `caption`; true for OK.
    virtual bool Confirm(const QString& text, const QString& caption) = 0;
    // The file the user chose to write or to read, starting in `folder`, offering the files of
    // `filter` ("配置文件 (*.ini)"); empty when cancelled.
    virtual QString ChooseFileToSave(const QString& caption, const QString& folder,
                                     const QString& filter) = 0;
    virtual QString ChooseFileToOpen(const QString& caption, const QString& folder,
                                     const QString& filter) = 0;
};

} // namespace kelsun
