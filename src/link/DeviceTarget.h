#pragma once

#include <cstddef>
#include <cstdint>

namespace kelsun {

// Which device port's register space a request addresses, and the slave address it is sent to.
// Given with every port request: the link keeps no idea of a "current" port or address.
struct DeviceTarget {
    std::size_t port = 0;          // 0..2, the first index of PortRegisterTable
    std::uint8_t slaveAddress = 1; // the device port's Modbus_Slave_Address
};

} // namespace kelsun
