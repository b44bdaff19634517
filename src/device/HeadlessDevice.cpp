/*
 * Ties a session to its own device state and windowless pages, both built before it.
 */
#include "device/HeadlessDevice.h"

namespace kelsun {

HeadlessDevice::HeadlessDevice(Operation& operation) : session(operation, *this, view) {}

} // namespace kelsun
