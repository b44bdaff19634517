#include "serial/Win32PortEnumerator.h"

#include <algorithm>
#include <array>
// <windows.h> first: the SetupAPI header builds on its types.
#include <windows.h>

#include <setupapi.h>

#include "common/Win32Text.h"
#include "serial/ComPortName.h"

namespace kelsun {
namespace {

// GUID_DEVINTERFACE_COMPORT, the published COM-port device interface class.
constexpr GUID kComPortInterface{
    0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};

// Friendly names are short ("Prolific USB-to-Serial Comm Port (COM12)"); one that does
// not fit is not read, and the device is left out like one without a name.
constexpr DWORD kNameCapacity = 256;

bool Listed(const std::vector<PortEntry>& ports, const std::string& name) {
    return std::any_of(ports.begin(), ports.end(),
                       [&](const PortEntry& p) { return p.name == name; });
}

void AddPort(std::vector<PortEntry>& ports, const std::string& name, std::string description) {
    if (!Listed(ports, name)) {
        ports.push_back(
            {.name = name, .path = ComPortPath(name), .description = std::move(description)});
    }
}

std::optional<std::string> FriendlyName(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    std::array<wchar_t, kNameCapacity> name{};
    DWORD type = 0;
    if (!::SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_FRIENDLYNAME, &type,
                                             reinterpret_cast<BYTE*>(name.data()),
                                             (name.size() - 1) * sizeof(wchar_t), nullptr) ||
        type != REG_SZ) {
        return std::nullopt;
    }
    return win32::Utf8FromWide(name.data()); // the array's last element stays NUL
}

// The ports SetupAPI finds; false when it cannot give the device set.
bool AddInterfacePorts(std::vector<PortEntry>& ports) {
    const HDEVINFO devices = ::SetupDiGetClassDevsW(&kComPortInterface, nullptr, nullptr,
                                                    DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (devices == INVALID_HANDLE_VALUE) {
        return false;
    }
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; ::SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        const std::optional<std::string> friendly = FriendlyName(devices, device);
        if (!friendly) {
            continue;
        }
        if (const std::optional<std::string> port = ComPortFromFriendlyName(*friendly)) {
            AddPort(ports, *port, *friendly);
        }
    }
    ::SetupDiDestroyDeviceInfoList(devices);
    return true;
}

// The ports of HKLM\HARDWARE\DEVICEMAP\SERIALCOMM: values whose data is the port name.
// A PC without any port has no such key, which is no failure.
void AddRegistryPorts(std::vector<PortEntry>& ports) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ,
                        &key) != ERROR_SUCCESS) {
        return;
    }
    for (DWORD index = 0;; ++index) {
        std::array<wchar_t, kNameCapacity> valueName{};
        std::array<wchar_t, kNameCapacity> data{};
        auto valueNameLength = static_cast<DWORD>(valueName.size());
        auto dataSize = static_cast<DWORD>((data.size() - 1) * sizeof(wchar_t));
        DWORD type = 0;
        const LSTATUS status =
            ::RegEnumValueW(key, index, valueName.data(), &valueNameLength, nullptr, &type,
                            reinterpret_cast<BYTE*>(data.data()), &dataSize);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (status == ERROR_SUCCESS && type == REG_SZ) {
            const std::string name = win32::Utf8FromWide(data.data());
            if (!name.empty()) {
                AddPort(ports, name, name);
            }
        }
    }
    ::RegCloseKey(key);
}

} // namespace

std::optional<std::vector<PortEntry>> Win32PortEnumerator::EnumeratePorts() {
    std::vector<PortEntry> ports;
    if (!AddInterfacePorts(ports)) {
        return std::nullopt;
    }
    AddRegistryPorts(ports);
    return ports;
}

} // namespace kelsun
