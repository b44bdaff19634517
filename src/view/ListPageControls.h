#pragma once

// Control ids of the list pages that the main window and the device operations look at: the
// entry each page shows and the selections that decide the tab set.
namespace kelsun::PollCommandControl {
inline constexpr int IndexList = 1098;
inline constexpr int ReportFormatList = 1111;
inline constexpr int DownstreamList = 1113;
} // namespace kelsun::PollCommandControl

namespace kelsun::DeviceJsonControl {
inline constexpr int IndexList = 1086;
} // namespace kelsun::DeviceJsonControl

namespace kelsun::JsonTemplateControl {
inline constexpr int IndexList = 1082;
} // namespace kelsun::JsonTemplateControl
