// How long a full configuration read (the rows of device port 1, about 40 transactions)
// takes over a paced line, against the time the bytes need on the wire and against
// libmodbus reading the same rows from the same simulated device in the same run.
//
//   bench_read_sequence [rounds, default 3]
//
// The simulator releases reply bytes at the line's baud rate and answers 5 ms after each
// request; a pseudo-terminal hands the request over at once. Floor per transaction:
// reply bytes x 10 bits / baud + latency.
// Goal: the link within 1.05 x libmodbus's time.

#include "link/BlockingWaiter.h"
#include "link/DeviceChannel.h"
#include "monitor/TrafficLog.h"
#include "protocol/RegisterRows.h"
#include "protocol/RegisterTables.h"
#include "serial/ComboBoxOptions.h"
#include "serial/PosixSerialPort.h"
#include "sim/DeviceSimulator.h"

#include <modbus.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace kelsun;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kLatency{5};
constexpr std::size_t kRows = PortRow::SubscribeTopic + 1;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double WireFloorSeconds(int baud) {
    double seconds = 0;
    for (std::size_t row = 0; row < kRows; ++row) {
        const auto& entry = PortRegisterTable[PortIndex::DevicePort1][row];
        const double bytes = 5 + 2.0 * entry.count;
        seconds += bytes * 10 / baud + Seconds(kLatency);
    }
    return seconds;
}

std::unique_ptr<DeviceSimulator> StartSimulator() {
    SimulatorOptions options;
    options.device.startInConfigMode = true;
    options.shaping.latency = kLatency;
    std::string error;
    auto simulator = DeviceSimulator::Start(options, error);
    if (!simulator) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        std::exit(1);
    }
    return simulator;
}

double TimeLink(const std::string& path, int baud) {
    TrafficLog log(std::chrono::system_clock::now);
    BlockingWaiter waiter;
    PosixSerialPort port;
    DeviceChannel channel(port, log, waiter);
    ComboBoxOptions options = DefaultPortSettings();
    options.sPort = path;
    options.csBaud = std::to_string(baud);
    options.BaudRate = baud;
    if (!channel.Open(options).Ok()) {
        std::fprintf(stderr, "cannot open %s\n", path.c_str());
        std::exit(1);
    }
    const auto start = Clock::now();
    for (std::size_t row = 0; row < kRows; ++row) {
        if (!channel.Link().ReadRegister({PortIndex::DevicePort1, 1}, row).Ok()) {
            std::fprintf(stderr, "link: row %zu unanswered\n", row);
        }
    }
    return Seconds(Clock::now() - start);
}

double TimeLibmodbus(const std::string& path, int baud) {
    modbus_t* context = modbus_new_rtu(path.c_str(), baud, 'N', 8, 1);
    if (context == nullptr || modbus_connect(context) != 0) {
        std::fprintf(stderr, "libmodbus cannot open %s\n", path.c_str());
        std::exit(1);
    }
    modbus_set_slave(context, 1);
    modbus_flush(context);
    std::vector<std::uint16_t> registers(64);
    const auto start = Clock::now();
    for (std::size_t row = 0; row < kRows; ++row) {
        const auto& entry = PortRegisterTable[PortIndex::DevicePort1][row];
        if (modbus_read_registers(context, entry.address, entry.count, registers.data()) < 0) {
            std::fprintf(stderr, "libmodbus: row %zu: %s\n", row, modbus_strerror(errno));
        }
    }
    const double seconds = Seconds(Clock::now() - start);
    modbus_close(context);
    modbus_free(context);
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    std::printf("%-8s %10s %10s %10s %12s %14s\n", "baud", "floor s", "link s", "libmodbus s",
                "link/floor", "link/libmodbus");
    for (const int baud : {9600, 115200}) {
        auto simulator = StartSimulator();
        double link = 1e9;
        double reference = 1e9;
        // Best of a few rounds, alternating, so both see the same machine load.
        for (int round = 0; round < rounds; ++round) {
            link = std::min(link, TimeLink(simulator->PortPath(), baud));
            reference = std::min(reference, TimeLibmodbus(simulator->PortPath(), baud));
        }
        const double floor = WireFloorSeconds(baud);
        std::printf("%-8d %10.3f %10.3f %10.3f %12.2f %14.2f\n", baud, floor, link, reference,
                    link / floor, link / reference);
    }
    return 0;
}
