#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// One line that says what a frame of the traffic log is, for a technician reading the log: the
// slave, the function, the registers and their meaning in the register map, the values where
// they are short, and what is wrong with it. Texts are UTF-8.
namespace kelsun {

enum class FrameSide : std::uint8_t {
    Request, // sent by us
    Reply,   // received from the line
};

// The line for `bytes`, or std::nullopt when they may still grow into a frame and the record
// is not ended (`ended` false): a reply arrives in chunks, and only a whole frame, or a record
// that something else has closed, is worth a line. `request` is the last frame sent, so that a
// reply can be paired with it (the register it answers for); it may be empty.
//
// Lines read, for example:
//   "从站1 03 读保持寄存器 地址0x1000 数量2 端口1 串口参数"
//   "从站1 03 读保持寄存器 应答 字节数4 端口1 串口参数 值 9600 8"
//   "广播 06 写单个寄存器 地址0xFFFF 配置模式开关 值 257 CRC错误"
//   "从站1 异常应答 03 读保持寄存器 02 非法数据地址"
//   "非Modbus数据"
std::optional<std::string> AnnotateFrame(FrameSide side, std::span<const std::uint8_t> bytes,
                                         std::span<const std::uint8_t> request, bool ended);

} // namespace kelsun
