// The start-up profile "default.ini" as any bytes: the INI reader and every key the program reads,
// as integer and as text. Checks the text bounds of ConfigProfile.h.
#include "FuzzCheck.h"
#include "config/ConfigProfile.h"
#include "view/ConfigFields.h"

#include <cstdint>
#include <string_view>

namespace {

bool IsLeadByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x81 && byte <= 0xFE;
}

// Walking the text character by character (a lead byte and the byte after it are one) lands on
// `position`: a cut there splits no double-byte character.
bool IsCharacterBoundary(std::string_view text, std::size_t position) {
    std::size_t at = 0;
    while (at < position) {
        at += IsLeadByte(text[at]) && at + 1 < text.size() ? 2 : 1;
    }
    return at == position;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kelsun::CConfigProfile profile = [] {
        kelsun::CConfigProfile p(kelsun::ProfileSections());
        p.SetPath("/nonexistent/kelsun-fuzz/default.ini"); // reads never touch a file
        return p;
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    profile.SetContents(text);

    for (std::size_t section = 0; section < kelsun::kProfileSectionCount; ++section) {
        const auto id = static_cast<kelsun::ProfileSection>(section);
        const std::size_t keys = kelsun::ProfileSections()[section].keys.size();
        for (std::size_t key = 0; key <= keys; ++key) {
            const bool inTable = key < keys;
            const std::int32_t value = profile.ReadInt(id, key);
            const std::string full = profile.ReadText(id, key).Bytes();
            const std::string short49 = profile.ReadText(id, key, 49).Bytes();
            KELSUN_FUZZ_CHECK(inTable || (value == 0 && full.empty()));
            KELSUN_FUZZ_CHECK(full.size() <= kelsun::CConfigProfile::kMaxTextLength);
            KELSUN_FUZZ_CHECK(short49.size() <= 49);
            KELSUN_FUZZ_CHECK(std::string_view(full).starts_with(short49));
            KELSUN_FUZZ_CHECK(IsCharacterBoundary(full, short49.size()));
            // A found value is no longer than the text it came from.
            KELSUN_FUZZ_CHECK(full.size() <= size);
        }
    }
    return 0;
}
