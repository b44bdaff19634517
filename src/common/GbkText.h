#pragma once

#include <string>
#include <string_view>

namespace kelsun {

// Code-page-936 (GBK) bytes: the text of devices, of the start-up profile and configuration
// files, and what the pages hold. UTF-8 text (messages, the traffic log, kelsun-cli's output) is
// a plain std::string. The two meet only where one is converted into the other (the window's
// FromGbk, common's Cp936ToUtf8), so GBK put where UTF-8 is meant does not compile, nor the
// other way round.
class GbkText {
public:
    GbkText() = default;
    explicit GbkText(std::string_view bytes) : bytes_(bytes) {}

    const std::string& Bytes() const { return bytes_; }
    bool Empty() const { return bytes_.empty(); }

    bool operator==(const GbkText&) const = default;

private:
    std::string bytes_;
};

} // namespace kelsun
