#include "device/HeadlessDevice.h"

namespace kelsun {

HeadlessDevice::HeadlessDevice(Operation& operation)
    : session{operation, record, view, deviceType} {
    view.SetSession(&session);
}

} // namespace kelsun
