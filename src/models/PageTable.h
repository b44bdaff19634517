#pragma once

#include "config/ProfileSection.h"

#include <array>
#include <string_view>

namespace kelsun {

inline constexpr int kPageCount = 9;

// Page indexes: fixed; the order in which the main window creates the pages and first tabs them.
enum PageIndex : int {
    kPageBasic = 0,
    kPageNetwork = 1,
    kPageMqtt = 2,
    kPageTransMode = 3,
    kPagePollCommand = 4,
    kPageJson = 5,
    kPageJsonTemplate = 6,
    kPageKt310 = 7,
    kPageKt310Threshold = 8,
};

// One caption per page index. A tab is identified only by its caption: the tab at a position
// stands for page k exactly when it shows TabCaptions[k].
inline constexpr std::array<std::string_view, kPageCount> TabCaptions = {
    "基本信息", "网络参数", "MQTT参数", "透传模式", "主动指令",
    "JSON设备", "JSON模板", "数据格式", "阈值上报",
};

// Dialog template id of each page, by page index (the pages' .ui files carry it as controlId).
inline constexpr std::array<int, kPageCount> PageTemplateIds = {
    137, 139, 143, 1082, 145, 1083, 1081, 1084, 1085,
};

// The configuration-file section that holds each page's fields, by page index.
inline constexpr std::array<ProfileSection, kPageCount> PageSections = {
    ProfileSection::Basic,        ProfileSection::Network,     ProfileSection::MQTT,
    ProfileSection::TransMode,    ProfileSection::PollCommand, ProfileSection::DeviceJSON,
    ProfileSection::JSONTemplate, ProfileSection::KT310Format, ProfileSection::KT310Threshold,
};

static_assert(TabCaptions.size() == kPageCount && PageTemplateIds.size() == kPageCount &&
              PageSections.size() == kPageCount);

} // namespace kelsun
