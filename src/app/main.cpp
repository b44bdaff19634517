#include "app/KelsunApp.h"
#include "app/LaunchOptions.h"
#include "common/InfoOption.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    // Answered before the window toolkit starts: it needs a display, help and version do not.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const std::string usage = kelsun::LaunchOptionsUsage();
    if (const std::optional<std::string> info =
            kelsun::InfoOptionText(arguments, {"kelsun", usage})) {
        std::fputs(info->c_str(), stdout);
        return 0;
    }
    kelsun::CKelsunApp app(argc, argv);
    return app.InitInstance();
}
