#include "app/KelsunApp.h"

#include "app/KelsunDlg.h"
#include "app/LaunchOptions.h"
#include "app/MessageBoxPrompt.h"
#include "pages/DialogUnits.h"

#include <cstdio>

namespace kelsun {

CKelsunApp::CKelsunApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("kelsun"));
    setFont(DialogFont());
}

int CKelsunApp::InitInstance() {
    std::vector<std::string> arguments;
    const QStringList all = QApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i) {
        arguments.push_back(all[i].toStdString());
    }
    const LaunchOptionsResult parsed = ParseLaunchOptions(arguments);
    if (!parsed.options) {
        std::fprintf(stderr, "kelsun: %s\n%s", parsed.error.c_str(), LaunchOptionsUsage().c_str());
        return 2;
    }
    MessageBoxPrompt prompt;
    WindowServices services;
    services.prompt = &prompt;
    CKelsunDlg dialog(services, *parsed.options);
    prompt.SetOwner(&dialog);
    dialog.exec();
    return 0;
}

} // namespace kelsun
