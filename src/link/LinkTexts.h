#pragma once

#include <string_view>

// Texts of the device link and the operations built on it (UTF-8, shown as they are): the lines
// and the progress label of configuration mode, restarts and factory resets, which the device
// maintenance writes, and why the link did not take a reply, which it writes itself.
namespace kelsun::LinkText {

inline constexpr std::string_view EnterConfigMode = "进入配置模式 ... ....";
inline constexpr std::string_view FactoryResetting = "正在恢复出厂设置 ... ....";
inline constexpr std::string_view Restarting = "正在重启 ... ....";
inline constexpr std::string_view WaitProgress = "\r\n... ...";
inline constexpr std::string_view DeviceBack = "\r\n\r\nOK\r\n";
inline constexpr std::string_view DeviceSilent = "\r\n\r\nNOK\r\n";
// Progress label while a restarted or reset device is polled.
inline constexpr std::string_view WaitingForDevice = "等待设备响应";

// Why a reply was not taken: the raw bytes stand in the log above, these say what is wrong.
inline constexpr std::string_view WriteFailed = "串口发送失败：";
inline constexpr std::string_view ReplyRefused = "设备拒绝了请求，异常码 ";
inline constexpr std::string_view ReplyTruncated = "应答不完整，已丢弃";
inline constexpr std::string_view ReplyBadCrc = "应答校验错误（CRC），已丢弃";
inline constexpr std::string_view ReplyWrongAddress = "应答来自其他地址的设备，已丢弃";
inline constexpr std::string_view ReplyWrongFunction = "应答功能码不符，已丢弃";
inline constexpr std::string_view ReplyWrongLength = "应答字节数不符，已丢弃";
inline constexpr std::string_view ReplyWrongEcho = "应答与写入内容不符，已丢弃";

} // namespace kelsun::LinkText
