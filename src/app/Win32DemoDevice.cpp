/*
 * Declines every request for a demo device, giving the reason in `error`.
 */
#include "app/DemoDevice.h"

namespace kelsun {

std::unique_ptr<DemoDevice> StartDemoDevice(std::string_view /*model*/, std::string& error) {
    error = "the demo device runs on a pseudo-terminal, which Windows does not have";
    return nullptr;
}

} // namespace kelsun
