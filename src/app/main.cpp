#include "app/KelsunApp.h"
#include "app/LaunchOptions.h"
#include "common/InfoOption.h"

#include <cstdio>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    // Answered before the window toolkit starts: it needs a display, help and version do not.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (const std::optional<std::string> info =
            kelsun::InfoOptionText(arguments, "kelsun", kelsun::LaunchOptionsUsage())) {
        std::fputs(info->c_str(), stdout);
        return 0;
    }
    kelsun::CKelsunApp app(argc, argv);
    return app.InitInstance();
}
