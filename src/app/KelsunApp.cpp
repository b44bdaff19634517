/*
 * Turns the command line into launch options, starts the demo device if asked, and runs the main
 * window until it closes. Arguments that do not parse and a demo device that does not start both
 * end the program with code 2 before a window is built.
 */
#include "app/KelsunApp.h"

#include "app/DemoDevice.h"
#include "app/KelsunDlg.h"
#include "app/LaunchOptions.h"
#include "app/MessageBoxPrompt.h"
#include "app/QtTranslations.h"
#include "pages/DialogUnits.h"

#include <cstdio>

namespace kelsun {

CKelsunApp::CKelsunApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("kelsun"));
    setFont(DialogFont());
    InstallQtTranslations(*this);
}

int CKelsunApp::InitInstance() {
    std::vector<std::string> arguments;
    const QStringList all = QApplication::arguments();
    // Starts at 1, as the first argument is the program itself.
    for (qsizetype i = 1; i < all.size(); ++i) {
        arguments.push_back(all[i].toStdString());
    }
    const LaunchOptionsResult parsed = ParseLaunchOptions(arguments);
    if (!parsed.options) {
        std::fprintf(stderr, "kelsun: %s\n%s", parsed.error.c_str(), LaunchOptionsUsage().c_str());
        return 2;
    }
    LaunchOptions options = *parsed.options;
    // The demo device outlives the window, whose port may still be open on it at the end.
    std::unique_ptr<DemoDevice> demo;
    if (options.demo) {
        std::string error;
        demo = StartDemoDevice(options.demoModel, error);
        if (!demo) {
            std::fprintf(stderr, "kelsun: --demo: %s\n", error.c_str());
            return 2;
        }
        // Put first, ahead of the extra ports given in the options.
        options.extraPorts.insert(options.extraPorts.begin(), demo->PortPath());
    }
    MessageBoxPrompt prompt;
    WindowServices services;
    services.prompt = &prompt;
    CKelsunDlg dialog(services, options);
    // The window needs the prompt while it is built, so the prompt learns its owner only now.
    // Declared earlier, it also outlives the window.
    prompt.SetOwner(&dialog);
    dialog.exec();
    return 0;
}

} // namespace kelsun
