#pragma once

#include <QApplication>

namespace kelsun {

// The application object: sets the program-wide font and runs the main window modally; the
// process ends when the window closes.
class CKelsunApp : public QApplication {
    Q_OBJECT

public:
    CKelsunApp(int& argc, char** argv);

    // Runs the program; returns the process exit code (2 for arguments it does not understand).
    int InitInstance();
};

} // namespace kelsun
