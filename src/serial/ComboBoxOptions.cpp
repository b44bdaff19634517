#include "serial/ComboBoxOptions.h"

#include <limits>

#include "common/DecimalText.h"

namespace kelsun {
namespace {

// A code no list holds, which the port refuses.
constexpr std::uint8_t kInvalidCode = std::numeric_limits<std::uint8_t>::max();

std::uint8_t CodeOrInvalid(std::int32_t value, std::int32_t highest) {
    return value >= 0 && value <= highest ? static_cast<std::uint8_t>(value) : kInvalidCode;
}

} // namespace

ComboBoxOptions ReadComboBoxOptions(const PortSelections& selections) {
    ComboBoxOptions options;
    options.PortIndex = selections.port.index;
    options.csPort = selections.port.text;
    options.csBaud = selections.baud.text;
    options.csDataBits = selections.dataBits.text;
    options.csStopBits = selections.stopBits.text;
    options.csParity = selections.parity.text;
    options.sPort = selections.port.index >= 0 ? selections.portPath : std::string();
    options.BaudRate = ReadDecimalText(options.csBaud);
    options.ByteSize = ReadDecimalText(options.csDataBits);
    options.StopBits = selections.stopBits.index;
    options.Parity = selections.parity.index;
    return options;
}

ComboBoxOptions DefaultPortSettings() {
    ComboBoxOptions options;
    options.PortIndex = 1;
    options.csBaud = "9600";
    options.csDataBits = "8";
    options.csStopBits = "1";
    options.csParity = "None";
    options.BaudRate = 9600;
    options.ByteSize = 8;
    return options;
}

LineSettings LineSettingsFrom(const ComboBoxOptions& options) {
    LineSettings settings;
    settings.baudRate = options.BaudRate > 0 ? static_cast<std::uint32_t>(options.BaudRate) : 0;
    settings.dataBits = CodeOrInvalid(options.ByteSize, kInvalidCode);
    settings.stopBits =
        static_cast<StopBits>(CodeOrInvalid(options.StopBits, static_cast<int>(StopBits::Two)));
    settings.parity =
        static_cast<Parity>(CodeOrInvalid(options.Parity, static_cast<int>(Parity::Space)));
    return settings;
}

} // namespace kelsun
