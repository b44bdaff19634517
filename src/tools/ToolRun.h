#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelsun {

class RawExchange;
struct RvKeyLoad;

// The tools of the list, by index.
enum class ToolIndex {
    ModbusCrc,
    HexToAscii,
    AsciiToHex,
    Checksum,
    DeviceNumber,
    DnDpReadTest,
    RvRemoteConfig,
    RvEncryption,
};

// The list's item texts (UTF-8), by ToolIndex.
inline constexpr std::array<std::string_view, 8> kToolItems{
    "生成Modbus指令校验码", "Hex字符->ASCII",
    "ASCII->Hex字符串",     "生成校验位(按字节累加, 取反加1)",
    "生成8位数字的设备号",  "DN-DP设备自动读取测试",
    "RV产品远程配置测试",   "RV配置数据加密",
};

// The four input edits' texts (code page 936 bytes), top to bottom.
struct ToolInputs {
    std::array<std::string, 4> texts;
};

// A text for the result box: code page 936 bytes, or UTF-8 for the program's own words.
struct ResultText {
    std::string text;
    bool utf8 = false;
};

// What a run shows; a field without value leaves its box as it is.
struct ToolOutcome {
    std::string echo; // code page 936
    std::optional<std::string> check;
    std::optional<ResultText> result;
};

// One run of the tool at `toolIndex` (-1 for none chosen) over the inputs. Every run starts alike:
// the four texts are joined in order, blanks removed, and the echo shows that text T. The test
// tools send through `exchange`; the encryption tool uses `rv`, and says in the result what is
// missing when its settings are.
ToolOutcome RunTool(int toolIndex, const ToolInputs& inputs, RawExchange& exchange,
                    const RvKeyLoad& rv);

// The tools that run apart from the local calculations (ToolRun.cpp).
void RunDnDpReadTest(const std::string& joined, RawExchange& exchange, ToolOutcome& outcome);
void RunRvRemoteConfig(const ToolInputs& inputs, RawExchange& exchange, ToolOutcome& outcome);
void RunRvEncryption(const ToolInputs& inputs, const RvKeyLoad& rv, ToolOutcome& outcome);

} // namespace kelsun
