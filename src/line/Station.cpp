#include "line/Station.h"

#include "device/HeadlessDevice.h"
#include "device/Identification.h"
#include "device/Operation.h"
#include "device/ProgressSink.h"
#include "line/DeviceAttempt.h"
#include "link/BlockingWaiter.h"
#include "link/DeviceChannel.h"
#include "monitor/TrafficLog.h"
#include "protocol/RegisterRows.h"
#include "records/RecordStore.h"
#include "serial/ComboBoxOptions.h"
#include "serial/SerialPort.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>

namespace kelsun {

namespace {

// A station's traffic log is for looking into one device's trouble, not a day's archive: the
// newest megabyte of it is kept.
constexpr std::size_t kStationLogBytes = std::size_t{1024} * 1024;

// Whether a port failed to open because it is not there (yet): an adapter not plugged in. On
// Windows a missing COM port is ERROR_FILE_NOT_FOUND, which is 2 as ENOENT is.
bool PortMissing(const SerialStatus& status) {
    const int error = status.SystemError();
    return status.Step() == SerialStep::Open &&
           (error == ENOENT || error == ENODEV || error == ENXIO);
}

ComboBoxOptions PortOptions(const std::string& port, const LineSettings& line) {
    ComboBoxOptions options;
    options.PortIndex = 0;
    options.csPort = port;
    options.sPort = port;
    options.BaudRate = static_cast<std::int32_t>(line.baudRate);
    options.ByteSize = line.dataBits;
    options.StopBits = static_cast<std::int32_t>(line.stopBits);
    options.Parity = static_cast<std::int32_t>(line.parity);
    return options;
}

class Station {
public:
    Station(const StationPlace& place, std::size_t index, const std::string& port)
        : place_(place), index_(index), portName_(port), port_(place.environment.makePort(port)),
          log_(place.environment.clock, kStationLogBytes),
          channel_(*port_, log_, waiter_, nullptr,
                   [this](const SerialStatus&) { portLost_ = true; }),
          operation_{channel_.Link(), log_, waiter_, progress_, place.stop} {}

    void Run() {
        Serve();
        channel_.Close();
        SetPhase(StationPhase::Ended);
    }

private:
    void Serve() {
        const std::string& where = place_.plan.options.recordPlace;
        RecordResult<std::unique_ptr<RecordStore>> store =
            place_.environment.openStore ? place_.environment.openStore(where)
                                         : OpenRecordStore(where, place_.environment.clock);
        if (!store.Ok()) {
            place_.observer.StationFailed(index_, store.error);
            return;
        }
        store_ = std::move(store.value);
        while (!Stopped()) {
            SetPhase(StationPhase::WaitingForDevice);
            if (!PortReady()) {
                if (failed_) {
                    return;
                }
                Pause();
                continue;
            }
            HeadlessDevice device(operation_);
            if (!ConnectDevice(device.session)) {
                Pause();
                continue;
            }
            SetPhase(StationPhase::Working);
            const AttemptPlace attempt{place_.plan, *store_,   operation_,   portLost_,
                                       index_,      portName_, StationName()};
            const AttemptOutcome outcome = RunDeviceAttempt(attempt, device);
            place_.observer.DeviceFinished(outcome.result);
            if (!outcome.storeError.empty()) {
                place_.observer.StationFailed(index_, outcome.storeError);
                return;
            }
            if (place_.plan.options.once) {
                return;
            }
            SetPhase(StationPhase::WaitingForRemoval);
            WaitForRemoval(device);
        }
    }

    // The port open, opened now if it was not (or went away); false while it is missing, and
    // for good (failed_) when it cannot be opened for another reason.
    bool PortReady() {
        if (channel_.Link().PortOpen() && !portLost_) {
            return true;
        }
        channel_.Close();
        portLost_ = false;
        const SerialStatus status = channel_.Open(PortOptions(portName_, place_.plan.options.line));
        if (status.Ok() || PortMissing(status)) {
            return status.Ok();
        }
        std::string why = "cannot open the port " + portName_ + ": " + status.SystemErrorText();
        if (const std::string holder = status.HolderText(); !holder.empty()) {
            why += " " + holder;
        }
        place_.observer.StationFailed(index_, why);
        failed_ = true;
        return false;
    }

    // Until the device identified on `device` no longer answers its identification (unplugged,
    // powered off, or another device in its place) or the port goes away.
    void WaitForRemoval(HeadlessDevice& device) {
        const std::uint8_t product = device.record.GetProduct();
        const std::uint8_t firmware = device.record.GetFirmware();
        while (Pause()) {
            const LinkResult reply = device.session.ReadBroadcast(BroadcastRow::Identification);
            if (!reply.Ok() || reply.data.size() < 2 || reply.data[0] != product ||
                reply.data[1] != firmware) {
                return;
            }
        }
    }

    // One probe interval; false when the line was stopped meanwhile.
    bool Pause() { return waiter_.Pause(place_.environment.probeInterval, place_.stop); }
    bool Stopped() const { return place_.stop.stop_requested(); }

    void SetPhase(StationPhase phase) {
        if (phase != phase_) {
            phase_ = phase;
            place_.observer.PhaseChanged(index_, phase);
        }
    }

    std::string StationName() const { return place_.environment.hostName + ":" + portName_; }

    const StationPlace& place_;
    std::size_t index_;
    std::string portName_;
    std::unique_ptr<SerialPort> port_;
    TrafficLog log_;
    BlockingWaiter waiter_;
    // Set by the receive thread when the open port fails (the adapter was pulled); before the
    // channel, whose thread sets it, so that it outlives that thread.
    std::atomic<bool> portLost_ = false;
    DeviceChannel channel_;
    NoProgress progress_;
    Operation operation_;
    std::unique_ptr<RecordStore> store_;
    std::optional<StationPhase> phase_;
    bool failed_ = false;
};

} // namespace

void RunStation(const StationPlace& place, std::size_t station, const std::string& port) {
    Station(place, station, port).Run();
}

} // namespace kelsun
