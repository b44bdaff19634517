// The RV configuration-data encryption tool.
#include "common/HexText.h"
#include "tools/ByteTools.h"
#include "tools/RvConfigCipher.h"
#include "tools/RvKeySettings.h"
#include "tools/ToolRun.h"
#include "tools/ToolTexts.h"

#include <array>
#include <cstdio>

namespace kelsun {

namespace {

constexpr std::size_t kDevIdDigits = 8;

// Lower-case hex without leading zero: "a" for 0x0A, "0" for 0.
std::string ShortLowerHex(std::uint8_t value) {
    // A byte takes at most two hex digits; the third place is for the terminating zero.
    std::array<char, 3> digits{};
    std::snprintf(digits.data(), digits.size(), "%x", static_cast<unsigned>(value));
    return digits.data();
}

void ShowProblem(std::string_view problem, ToolOutcome& outcome) {
    outcome.result = ResultText{std::string(problem), true};
}

} // namespace

// The checks run in the order settings, device ID, parameters, data, and the first one that fails
// ends the run before anything is encrypted. The edits are used as typed, so a blank inside the
// device ID fails the digit check.
void RunRvEncryption(const ToolInputs& inputs, const RvKeyLoad& rv, ToolOutcome& outcome) {
    if (!rv.settings) {
        ShowProblem(rv.problem, outcome);
        return;
    }
    const auto& [devIdText, p1Text, p2Text, dataText] = inputs.texts;
    if (!IsHexDigits(devIdText, kDevIdDigits)) {
        ShowProblem(ToolText::DevIdMalformed, outcome);
        return;
    }
    RvCounterInputs counter;
    HexTextToBytes(devIdText, counter.devId.data());
    const std::optional<std::uint8_t> p1 = HexPairByte(p1Text);
    const std::optional<std::uint8_t> p2 = HexPairByte(p2Text);
    if (!p1 || !p2) {
        ShowProblem(ToolText::ParameterMissing, outcome);
        return;
    }
    counter.p1 = *p1;
    counter.p2 = *p2;
    // Check and result stay unset here, so both boxes keep what they showed.
    if (dataText.empty() || dataText.size() % 2 != 0) {
        return;
    }
    std::vector<std::uint8_t> data(dataText.size() / 2);
    HexTextToBytes(dataText, data.data());
    // The checksum byte is encrypted along with the data and counts toward the limit: 2039 data
    // bytes fit, 2040 do not.
    if (data.size() + 1 > RvConfigCipher::kMaxBytes) {
        ShowProblem(ToolText::EncryptionDataTooLong, outcome);
        return;
    }
    // Taken over the plain data before it is appended: 01 02 sums to 3, which gives FD, shown as
    // "fd".
    const std::uint8_t checksum = NegatedByteSum(data);
    data.push_back(checksum);
    outcome.check = ShortLowerHex(checksum);
    const std::vector<std::uint8_t> cipher = RvConfigCipher(*rv.settings).Apply(counter, data);
    // The parameters as the bytes the keystream used, not as typed ("4E9" uses 0x4E), so the
    // frame shown is the frame the device must decrypt.
    const std::array<std::uint8_t, 2> parameters{counter.p1, counter.p2};
    // The device ID and parameters stay unencrypted in front, since rebuilding the counter blocks
    // takes them.
    outcome.result =
        ResultText{GroupHexPairs(devIdText + BytesToHexText(parameters) + BytesToHexText(cipher))};
}

} // namespace kelsun
