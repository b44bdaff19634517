#pragma once

#include <array>

// Control ids of the tool window (template 156), which CToolDialog::Control finds. The window
// itself reaches its controls through its form's members; the ids are named here so that whatever
// finds them by id agrees with the form.
namespace kelsun::ToolControl {

inline constexpr int Input1Edit = 1153;
inline constexpr int Input2Edit = 1156;
inline constexpr int Input3Edit = 1157;
inline constexpr int Input4Edit = 1158;
inline constexpr int ToolList = 1155;
inline constexpr int RunButton = 1154;
inline constexpr int LoopIntervalEdit = 1031;
inline constexpr int LoopBox = 1161;
inline constexpr int EchoEdit = 1159;
inline constexpr int CheckValueEdit = 1160;
inline constexpr int ResultEdit = 1152;
inline constexpr int ExitButton = 1;

// "输入1" to "输入4" in their order: their ids are not consecutive.
inline constexpr std::array<int, 4> InputEdits{Input1Edit, Input2Edit, Input3Edit, Input4Edit};

} // namespace kelsun::ToolControl
