// The Windows side of Cp936Text.h.

#include "common/Cp936Text.h"

#include <array>
#include <windows.h>

namespace kelsun {

namespace {

constexpr UINT kCodePage936 = 936;

std::string Utf8FromWide(std::wstring_view text) {
    const int length = static_cast<int>(text.size());
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

} // namespace

std::string Cp936ToUtf8(const GbkText& text) {
    const std::string_view bytes = text.Bytes();
    // One character at a time, so that a byte that starts none becomes '?' and the rest still
    // converts: the system's own replacement of such bytes differs between Windows versions.
    std::wstring wide;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<BYTE>(bytes[at]);
        const int length =
            ::IsDBCSLeadByteEx(kCodePage936, lead) != 0 && at + 1 < bytes.size() ? 2 : 1;
        std::array<wchar_t, 2> character{};
        const int count = ::MultiByteToWideChar(kCodePage936, MB_ERR_INVALID_CHARS, &bytes[at],
                                                length, character.data(), character.size());
        if (count > 0) {
            wide.append(character.data(), static_cast<std::size_t>(count));
            at += static_cast<std::size_t>(length);
        } else {
            wide += L'?';
            ++at;
        }
    }
    return Utf8FromWide(wide);
}

std::optional<GbkText> Utf8ToCp936(std::string_view utf8) {
    if (utf8.empty()) {
        return GbkText();
    }
    const int length = static_cast<int>(utf8.size());
    const int wideSize =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (wideSize <= 0) {
        return std::nullopt; // no valid UTF-8
    }
    std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(),
                          wideSize);
    // No best fit: "é" must not quietly become "e", nor a missing character '?'.
    BOOL replaced = FALSE;
    const int size = ::WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS, wide.data(),
                                           wideSize, nullptr, 0, nullptr, &replaced);
    if (size <= 0 || replaced != FALSE) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize, bytes.data(),
                          size, nullptr, nullptr);
    return GbkText(bytes);
}

} // namespace kelsun
