#pragma once

#include <string_view>

// What the tools write into the result box in words (UTF-8).
namespace kelsun::ToolText {

inline constexpr std::string_view DnDpAddress = "DN-DP设备地址.....";
inline constexpr std::string_view DnDpShortReply = "应答不足6字节，读不出DN-DP设备地址";
inline constexpr std::string_view CommandMissing = "命令字节(输入1)至少需要2个十六进制字符，未发送";
inline constexpr std::string_view RvDataTooLong = "数据超过248字节，长度字节容纳不下，未发送";
inline constexpr std::string_view DevIdMalformed = "设备ID(输入1)须为8位十六进制数字";
inline constexpr std::string_view ParameterMissing =
    "参数字节(输入2、输入3)各需至少2个十六进制字符";
inline constexpr std::string_view EncryptionDataTooLong = "数据过长：加上校验字节最多2040字节";

} // namespace kelsun::ToolText
