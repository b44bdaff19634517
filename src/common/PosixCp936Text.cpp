// The iconv side of Cp936Text.h.

#include "common/Cp936Text.h"

#include <array>
#include <cerrno>
#include <iconv.h>

namespace kelsun {

namespace {

// GBK rather than CP936: glibc's CP936 lacks a few of the code page's characters.
constexpr const char* kCodePage936 = "GBK";

class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (Opened()) {
            iconv_close(handle_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Opened() const {
        return handle_ != reinterpret_cast<iconv_t>(-1); // NOLINT(performance-no-int-to-ptr)
    }

    // Converts what it can of `input` onto `output`; false at a sequence it cannot convert,
    // with `input` then starting there.
    bool Convert(std::string_view& input, std::string& output) {
        // iconv's interface takes a non-const input pointer but never writes through it.
        char* in = const_cast<char*>(input.data()); // NOLINT(cppcoreguidelines-pro-type-const-cast)
        std::size_t inLeft = input.size();
        std::array<char, 256> buffer{};
        bool converted = true;
        while (inLeft > 0) {
            char* out = buffer.data();
            std::size_t outLeft = buffer.size();
            const std::size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
            output.append(buffer.data(), buffer.size() - outLeft);
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
                converted = false;
                break;
            }
        }
        input = std::string_view(in, inLeft);
        return converted;
    }

private:
    iconv_t handle_;
};

} // namespace

std::string Cp936ToUtf8(const GbkText& text) {
    Converter converter("UTF-8", kCodePage936);
    if (!converter.Opened()) {
        return text.Bytes();
    }
    std::string output;
    std::string_view input = text.Bytes();
    while (!converter.Convert(input, output)) {
        // An invalid or cut-off sequence: one byte becomes '?' and conversion goes on.
        output += '?';
        input.remove_prefix(1);
    }
    return output;
}

std::optional<GbkText> Utf8ToCp936(std::string_view utf8) {
    Converter converter(kCodePage936, "UTF-8");
    std::string output;
    if (!converter.Opened() || !converter.Convert(utf8, output)) {
        return std::nullopt;
    }
    return GbkText(output);
}

} // namespace kelsun
