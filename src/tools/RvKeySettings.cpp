/*
 * Checks both profile texts and converts them only when both pass. KeyProblem makes one line for a
 * failing key; ReadRvKeySettings joins the lines and adds where the values are to be set.
 */
#include "tools/RvKeySettings.h"

#include "common/HexText.h"
#include "tools/ByteTools.h"

#include <array>

namespace kelsun {

namespace {

// One line of the problem text for a key that is absent or malformed, empty when it is sound.
std::string KeyProblem(std::string_view name, std::size_t digits, std::string_view text) {
    if (IsHexDigits(text, digits)) {
        return {};
    }
    std::string line(text.empty() ? "未设置" : "格式错误：");
    line += name;
    line += "（应为" + std::to_string(digits) + "位十六进制数字）";
    return line;
}

} // namespace

RvKeyLoad ReadRvKeySettings(const RvKeyTexts& texts) {
    constexpr std::size_t kKeyDigits = std::size_t{2} * DES_KEY_SIZE;
    constexpr std::size_t kConstantDigits = 2;
    std::string problem = KeyProblem(kRvKeyName, kKeyDigits, texts.key);
    const std::string constantProblem =
        KeyProblem(kRvCounterConstantName, kConstantDigits, texts.counterConstant);
    // Both keys are checked before returning, so one run reports both; the line break is added
    // only after a first line.
    if (!constantProblem.empty()) {
        problem += problem.empty() ? "" : "\n";
        problem += constantProblem;
    }
    if (!problem.empty()) {
        problem +=
            "\n请在所用的default.ini（程序目录下，或\"关于 Kelsun\"所列的目录中）的[Tools]节里"
            "设置RvKey和RvCounterConstant。";
        return {std::nullopt, problem};
    }
    RvKeySettings settings;
    // HexTextToBytes is told no output size. The digit check above guarantees 16 digits, which
    // fill the 8 key bytes exactly.
    HexTextToBytes(texts.key, settings.key.data());
    std::array<std::uint8_t, 1> constant{};
    HexTextToBytes(texts.counterConstant, constant.data());
    settings.counterConstant = constant[0];
    return {settings, {}};
}

} // namespace kelsun
