#pragma once

#include "tools/DesBlockCipher.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelsun {

// The two values the RV sensors share with the configuration-data encryption. They are settings
// of the profile, section [Tools], never constants of the program: a key built into a
// distributed binary is readable by anyone who has it.
inline constexpr std::string_view kRvKeyName = "RvKey";                         // 16 hex digits
inline constexpr std::string_view kRvCounterConstantName = "RvCounterConstant"; // 2 hex digits

struct RvKeySettings {
    DesBlockCipher::Key key{};
    std::uint8_t counterConstant = 0;
};

// The settings, or why there are none.
struct RvKeyLoad {
    std::optional<RvKeySettings> settings;
    // UTF-8, for the result box: which key is missing or malformed and where to set it; empty
    // when `settings` holds the values.
    std::string problem;
};

// The profile's values as read, empty when a key is absent.
struct RvKeyTexts {
    std::string_view key;
    std::string_view counterConstant;
};

// Each value must be exactly its number of hex digits, either case.
RvKeyLoad ReadRvKeySettings(const RvKeyTexts& texts);

} // namespace kelsun
