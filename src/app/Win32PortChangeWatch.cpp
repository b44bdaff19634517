#include "app/PortChangeWatch.h"

#include "common/Win32Text.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

// <windows.h> first: <dbt.h> builds on its types.
#include <windows.h>

#include <dbt.h>

#include <optional>
#include <utility>

namespace kelsun {
namespace {

// GUID_DEVINTERFACE_COMPORT, the COM-port device interface class.
constexpr GUID kComPortInterface{
    0x86E0D1E0, 0x8089, 0x11D0, {0x9C, 0xE4, 0x08, 0x00, 0x3E, 0x30, 0x1F, 0x73}};

// A port event has the port's name; a device-interface event has none, so its removal
// rebuilds the list whatever is shown, and its arrival is left to the port event that comes
// with it.
std::optional<PortEvent> EventOf(WPARAM kind, const DEV_BROADCAST_HDR* header) {
    if (header == nullptr) {
        return std::nullopt;
    }
    if (header->dbch_devicetype == DBT_DEVTYP_PORT &&
        (kind == DBT_DEVICEARRIVAL || kind == DBT_DEVICEREMOVECOMPLETE)) {
        const auto* port = reinterpret_cast<const DEV_BROADCAST_PORT_W*>(header);
        return PortEvent{kind == DBT_DEVICEARRIVAL ? PortEvent::Kind::Arrival
                                                   : PortEvent::Kind::Removal,
                         win32::Utf8FromWide(port->dbcp_name)};
    }
    if (header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE && kind == DBT_DEVICEREMOVECOMPLETE) {
        return PortEvent{PortEvent::Kind::Removal, {}};
    }
    return std::nullopt;
}

} // namespace

struct PortChangeWatch::System final : QAbstractNativeEventFilter {
    System(PortChangeWatch& owner, HWND window) : owner(owner), window(window) {
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof filter;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = kComPortInterface;
        notification = ::RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~System() override {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        if (notification != nullptr) {
            ::UnregisterDeviceNotification(notification);
        }
    }
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override {
        const auto* msg = static_cast<const MSG*>(message);
        if (type != "windows_generic_MSG" || msg->hwnd != window ||
            msg->message != WM_DEVICECHANGE) {
            return false;
        }
        if (const std::optional<PortEvent> event =
                EventOf(msg->wParam, reinterpret_cast<const DEV_BROADCAST_HDR*>(msg->lParam))) {
            events.push_back(*event);
            if (!owner.Paused()) {
                emit owner.Pending();
            }
        }
        return false; // Qt and the system go on as usual
    }

    PortChangeWatch& owner;
    HWND window;
    HDEVNOTIFY notification = nullptr;
    std::vector<PortEvent> events;
};

PortChangeWatch::PortChangeWatch(QWidget& window)
    : system_(std::make_unique<System>(*this, reinterpret_cast<HWND>(window.winId()))) {}

PortChangeWatch::~PortChangeWatch() = default;

bool PortChangeWatch::Valid() const {
    return true; // port broadcasts reach every top-level window without registration
}

std::vector<PortEvent> PortChangeWatch::TakeEvents() {
    return std::exchange(system_->events, {});
}

void PortChangeWatch::SetPaused(bool paused) {
    paused_ = paused;
}

} // namespace kelsun
