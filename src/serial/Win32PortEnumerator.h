#pragma once

#include "serial/PortEnumerator.h"

namespace kelsun {

// The COM ports of a Windows PC, in SetupAPI's enumeration order: every present device
// of the COM-port interface class whose friendly name ends in its port
// ("USB-SERIAL CH340 (COM7)", see ComPortFromFriendlyName), that name as the description.
// Then the ports that only the registry's SERIALCOMM list knows (virtual port drivers,
// Wine's mapped ports), with their port name as the description. A port is listed once.
class Win32PortEnumerator final : public PortEnumerator {
public:
    std::optional<std::vector<PortEntry>> EnumeratePorts() override;
};

} // namespace kelsun
