/*
 * Answers Modbus RTU requests from an in-memory register store. Handle filters frames by checksum,
 * silent period and address, Dispatch selects the function, and Read and Write consult the
 * register map before they touch the store; an empty result at any of these stages means that no
 * reply is sent. The configuration mode and the slave address have no members of their own but are
 * read from the store when needed, so storing a register changes the device's behaviour at once.
 * Time comes only from the caller.
 */
#include "sim/SimulatedDevice.h"

#include "common/BigEndian.h"
#include "protocol/Crc16.h"
#include "protocol/ModbusCodes.h"
#include "protocol/RegisterRows.h"
#include "protocol/RegisterTables.h"
#include "sim/FactoryDefaults.h"
#include "sim/RvRemoteConfig.h"

namespace kelsun {

namespace {

// Quantity limits of Modbus: what fits one 256-byte frame.
constexpr std::size_t MaxReadRegisters = 125;
constexpr std::size_t MaxWriteRegisters = 123;
constexpr std::uint8_t HighestSlaveAddress = 247;
constexpr std::uint8_t ModbusBroadcastAddress = 0;

// request PDU: function, address (2), quantity or value (2)
constexpr std::size_t FixedRequestPdu = 5;
// function 16 request PDU: function, address (2), quantity (2), byte count, data
constexpr std::size_t WriteMultipleHeader = 6;

std::uint16_t BroadcastRegister(std::size_t row) {
    return BroadcastRegisterTable[row].address;
}

std::vector<std::uint8_t> ExceptionPdu(std::uint8_t function, std::uint8_t code) {
    return {static_cast<std::uint8_t>(function | ModbusFunction::ExceptionFlag), code};
}

bool IsSlaveAddressRegister(std::uint16_t address) {
    for (std::size_t port = 0; port < PortCount; ++port) {
        if (address == RegisterMap::SlaveAddressRegister(port)) {
            return true;
        }
    }
    return false;
}

// Returns 1 to 247 unchanged and turns 0 and 248 to 255 into 1. AcceptsValues depends on this: a
// result that differs from the input marks an address it must refuse.
std::uint8_t ValidSlaveAddress(std::uint8_t address) {
    return address == ModbusBroadcastAddress || address > HighestSlaveAddress ? 1 : address;
}

} // namespace

SimulatedDevice::SimulatedDevice(const DeviceSettings& settings)
    : settings_(settings), connectedPort_(kelsun::ConnectedPort(settings)),
      map_(ModelOf(settings.model)) {
    // The corrected address has to be in settings_ before the loaders receive it, and it stays
    // there for the reload at a factory reset.
    settings_.slaveAddress = ValidSlaveAddress(settings.slaveAddress);
    LoadIdentity(store_, settings_);
    LoadFactoryDefaults(store_, settings_);
    // Comes after the loaders so that the starting mode from the settings stands, whatever they
    // put in the mode register.
    SetConfigMode(settings_.startInConfigMode);
}

std::optional<std::vector<std::uint8_t>>
SimulatedDevice::Handle(std::span<const std::uint8_t> frame, TimePoint now) {
    // address, function, CRC
    constexpr std::size_t kShortestRequest = 4;
    // Tested before the Modbus checks because this frame ends in a byte sum instead of a CRC and
    // has no slave address to compare.
    if (IsRvRemoteConfigFrame(frame)) {
        if (settings_.model != DeviceType::Rv || IsSilent(now)) {
            return std::nullopt;
        }
        return RvRemoteConfigAcknowledgement(frame);
    }
    if (frame.size() < kShortestRequest || !EndsWithValidCrc16(frame) || IsSilent(now)) {
        return std::nullopt;
    }
    const std::uint8_t address = frame[0];
    const bool modbusBroadcast = address == ModbusBroadcastAddress;
    if (!modbusBroadcast && address != BroadcastAddress && address != SlaveAddress()) {
        return std::nullopt;
    }
    // Drops the address in front and the two CRC bytes behind. The length check above guarantees
    // at least four bytes, so the PDU has at least the function code that Dispatch reads.
    std::optional<Pdu> pdu = Dispatch(frame.subspan(1, frame.size() - 3), now);
    if (!pdu || modbusBroadcast) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> reply;
    reply.reserve(1 + pdu->size() + Crc16Size);
    // Taken from the request and not from the store, so a write that changes the slave address is
    // still answered under the address it was sent to.
    reply.push_back(address);
    reply.insert(reply.end(), pdu->begin(), pdu->end());
    reply.resize(reply.size() + Crc16Size);
    AppendCrc16(reply, reply.size() - Crc16Size);
    return reply;
}

std::optional<SimulatedDevice::Pdu> SimulatedDevice::Dispatch(std::span<const std::uint8_t> request,
                                                              TimePoint now) {
    const std::uint8_t function = request[0];
    switch (function) {
    case ModbusFunction::ReadHoldingRegisters:
        return Read(RegisterSpace::Holding, request);
    case ModbusFunction::ReadInputRegisters:
        return Read(RegisterSpace::Input, request);
    case ModbusFunction::WriteSingleRegister:
        if (request.size() != FixedRequestPdu) {
            return std::nullopt;
        }
        return Write(ReadU16BE(&request[1]), request.subspan(3, 2), request, now);
    case ModbusFunction::WriteMultipleRegisters: {
        // The header length is tested first because the byte count at index 5 is read next. A byte
        // count that disagrees with the frame length brings silence, while one that fits the frame
        // but not the quantity gets exception 3: quantity 2 needs byte count 4 and a PDU of 10
        // bytes.
        if (request.size() < WriteMultipleHeader ||
            request.size() != WriteMultipleHeader + request[5]) {
            return std::nullopt;
        }
        const std::size_t count = ReadU16BE(&request[3]);
        if (count == 0 || count > MaxWriteRegisters || request[5] != 2 * count) {
            return ExceptionPdu(function, modbus_exception::IllegalDataValue);
        }
        // The reply repeats only function, address and quantity, without the data. For function 6
        // the whole five-byte request is the echo.
        return Write(ReadU16BE(&request[1]), request.subspan(WriteMultipleHeader),
                     request.first(FixedRequestPdu), now);
    }
    default:
        return ExceptionPdu(function, modbus_exception::IllegalFunction);
    }
}

std::optional<SimulatedDevice::Pdu>
SimulatedDevice::Read(RegisterSpace space, std::span<const std::uint8_t> request) const {
    if (request.size() != FixedRequestPdu) {
        return std::nullopt;
    }
    const std::uint8_t function = request[0];
    const std::uint16_t first = ReadU16BE(&request[1]);
    const std::size_t count = ReadU16BE(&request[3]);
    if (count == 0 || count > MaxReadRegisters) {
        return ExceptionPdu(function, modbus_exception::IllegalDataValue);
    }
    switch (map_.CheckRead(space, first, count, ConfigurationOpen())) {
    case RegisterAccess::Unmapped:
        return ExceptionPdu(function, modbus_exception::IllegalDataAddress);
    case RegisterAccess::NeedsConfigMode:
        return std::nullopt;
    case RegisterAccess::Allowed:
        break;
    }
    // The quantity limit keeps the byte count within its single byte: 125 registers give 250.
    Pdu reply(2 + 2 * count);
    reply[0] = function;
    reply[1] = static_cast<std::uint8_t>(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        WriteU16BE(&reply[2 + 2 * i], Register(space, static_cast<std::uint16_t>(first + i)));
    }
    return reply;
}

// The registers' bytes and the reply's echo, named apart at every call.
// NOLINTBEGIN(bugprone-easily-swappable-parameters)
std::optional<SimulatedDevice::Pdu> SimulatedDevice::Write(std::uint16_t first,
                                                           std::span<const std::uint8_t> data,
                                                           std::span<const std::uint8_t> echo,
                                                           TimePoint now) {
    // NOLINTEND(bugprone-easily-swappable-parameters)
    const std::uint8_t function = echo[0];
    const std::size_t count = data.size() / 2;
    switch (map_.CheckWrite(first, count, ConfigurationOpen())) {
    case RegisterAccess::Unmapped:
        return ExceptionPdu(function, modbus_exception::IllegalDataAddress);
    case RegisterAccess::NeedsConfigMode:
        return std::nullopt;
    case RegisterAccess::Allowed:
        break;
    }
    // Every value is checked before the first one is stored, so a refused write leaves no partial
    // change behind.
    if (!AcceptsValues(first, data)) {
        return ExceptionPdu(function, modbus_exception::IllegalDataValue);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto address = static_cast<std::uint16_t>(first + i);
        // A write to the ignored register is skipped but still echoed as a success. The comparison
        // uses the address as requested, before SetRegister resolves aliases.
        if (address != settings_.ignoredRegister) {
            SetRegister(RegisterSpace::Holding, address, ReadU16BE(&data[2 * i]));
        }
    }
    // Must follow the storing loop: a factory reset loads the defaults over what was just written.
    CarryOutCommands(first, count, now);
    return Pdu(echo.begin(), echo.end());
}

bool SimulatedDevice::AcceptsValues(std::uint16_t first, std::span<const std::uint8_t> data) const {
    const std::size_t count = data.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        const auto address = static_cast<std::uint16_t>(first + i);
        const std::uint16_t value = ReadU16BE(&data[2 * i]);
        if (address == BroadcastRegister(BroadcastRow::ConfigMode) && value != ConfigModeOn &&
            value != ConfigModeOff) {
            return false;
        }
        // A command is one register written on its own with the value 0.
        const bool command = address == BroadcastRegister(BroadcastRow::Restart) ||
                             address == BroadcastRegister(BroadcastRow::FactoryReset);
        // A longer write that touches a command register is refused as a whole, even when its
        // values are all 0, for example two registers from 0x0000.
        if (command && (count != 1 || value != 0)) {
            return false;
        }
        // The slave address sits in the high byte: 0x0500 means 5 and passes, while 0xF800 means
        // 248, which ValidSlaveAddress turns into 1, so it is refused. The low byte is not
        // examined.
        if (IsSlaveAddressRegister(address) &&
            ValidSlaveAddress(static_cast<std::uint8_t>(value >> 8)) != value >> 8) {
            return false;
        }
    }
    return true;
}

void SimulatedDevice::CarryOutCommands(std::uint16_t first, std::size_t count, TimePoint now) {
    // AcceptsValues has already refused commands inside longer writes, so only a single-register
    // write can be one.
    if (count != 1) {
        return;
    }
    if (first == BroadcastRegister(BroadcastRow::Restart)) {
        SetConfigMode(false);
        // The reply to the command itself still goes out, because Handle tests for silence before
        // it dispatches; the next request is the first to be affected.
        silentUntil_ = now + settings_.restartSilence;
    } else if (first == BroadcastRegister(BroadcastRow::FactoryReset)) {
        LoadFactoryDefaults(store_, settings_);
        silentUntil_ = now + settings_.resetSilence;
    }
}

bool SimulatedDevice::ConfigurationOpen() const {
    return !settings_.strictConfigMode || InConfigMode();
}

bool SimulatedDevice::InConfigMode() const {
    return store_.Get(RegisterSpace::Holding, BroadcastRegister(BroadcastRow::ConfigMode)) ==
           ConfigModeOn;
}

void SimulatedDevice::SetConfigMode(bool on) {
    store_.Set(RegisterSpace::Holding, BroadcastRegister(BroadcastRow::ConfigMode),
               on ? ConfigModeOn : ConfigModeOff);
}

// The end time is exclusive: a request arriving exactly at silentUntil_ is served.
bool SimulatedDevice::IsSilent(TimePoint now) const {
    return now < silentUntil_;
}

// Looks up the register of the connected port only, so changing another port's address does not
// alter what this device answers to.
std::uint8_t SimulatedDevice::SlaveAddress() const {
    return static_cast<std::uint8_t>(
        store_.Get(RegisterSpace::Holding, RegisterMap::SlaveAddressRegister(connectedPort_)) >> 8);
}

std::uint16_t SimulatedDevice::Register(RegisterSpace space, std::uint16_t address) const {
    // Aliases exist among holding registers only; an input register with the same number must keep
    // its own address.
    if (space == RegisterSpace::Holding) {
        address = map_.StorageAddress(address);
    }
    return store_.Get(space, address);
}

void SimulatedDevice::SetRegister(RegisterSpace space, std::uint16_t address, std::uint16_t value) {
    if (space == RegisterSpace::Holding) {
        address = map_.StorageAddress(address);
    }
    store_.Set(space, address, value);
}

} // namespace kelsun
