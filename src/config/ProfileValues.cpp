#include "config/ProfileValues.h"

#include "common/AsciiText.h"
#include "common/DecimalText.h"

#include <algorithm>

namespace kelsun {

namespace {

// Whether the reader would change the value: it trims blanks at both ends and strips one pair of
// matching quotes around it.
bool NeedsQuotes(std::string_view value) {
    // Keeps front() and back() off an empty string, which reads back the same without quotes.
    if (value.empty()) {
        return false;
    }
    if (IsAsciiBlank(value.front()) || IsAsciiBlank(value.back())) {
        return true;
    }
    // The value "a" with its own quotes is written as ""a"", and the reader strips only the outer
    // pair.
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
           value.back() == value.front();
}

} // namespace

ProfileValues::ProfileValues(ProfileLayout layout) : layout_(layout) {
    for (std::size_t s = 0; s < kProfileSectionCount; ++s) {
        values_[s].resize(layout_[s].keys.size());
    }
}

void ProfileValues::Set(ProfileSection section, std::size_t keyPosition, const GbkText& value) {
    auto& keys = values_.at(static_cast<std::size_t>(section));
    if (keyPosition < keys.size()) {
        keys[keyPosition] = value;
    }
}

void ProfileValues::SetInt(ProfileSection section, std::size_t keyPosition, std::int64_t value) {
    // Decimal digits are ASCII, which code page 936 holds byte for byte.
    Set(section, keyPosition, GbkText(DecimalText(value)));
}

void ProfileValues::Erase(ProfileSection section, std::size_t keyPosition) {
    auto& keys = values_.at(static_cast<std::size_t>(section));
    if (keyPosition < keys.size()) {
        keys[keyPosition].reset();
    }
}

const GbkText* ProfileValues::Get(ProfileSection section, std::size_t keyPosition) const {
    const auto& keys = values_.at(static_cast<std::size_t>(section));
    if (keyPosition >= keys.size() || !keys[keyPosition]) {
        return nullptr;
    }
    return &*keys[keyPosition];
}

bool ProfileValues::HasSection(ProfileSection section) const {
    const auto& keys = values_.at(static_cast<std::size_t>(section));
    return std::any_of(keys.begin(), keys.end(), [](const auto& v) { return v.has_value(); });
}

std::string ProfileValues::Text() const {
    std::string text;
    for (std::size_t s = 0; s < kProfileSectionCount; ++s) {
        if (!HasSection(static_cast<ProfileSection>(s))) {
            continue;
        }
        if (!text.empty()) {
            text += "\r\n";
        }
        text += "[";
        text += layout_[s].name;
        text += "]\r\n";
        for (std::size_t k = 0; k < values_[s].size(); ++k) {
            if (!values_[s][k]) {
                continue;
            }
            // A line break would end the line and start another key: it never reaches the
            // text (saving refuses such a value first, see UnstorableValues).
            std::string value = values_[s][k]->Bytes();
            std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
            text += layout_[s].keys[k];
            text += "=";
            text += NeedsQuotes(value) ? "\"" + value + "\"" : value;
            text += "\r\n";
        }
    }
    return text;
}

} // namespace kelsun
