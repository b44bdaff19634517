#include "device/FieldChecks.h"

#include "common/AsciiText.h"
#include "common/HexText.h"
#include "common/IpAddressText.h"
#include "models/PageTable.h"
#include "view/PageAccess.h"

namespace kelsun {
namespace {

// Ends each problem text, because one bad field holds back the whole page.
constexpr std::string_view kNotWritten = "，本页未写入";

// The bounds in the order every range is written: lowest first.
// NOLINTBEGIN(bugprone-easily-swappable-parameters)
std::optional<std::uint32_t> ReadInRange(std::string_view text, std::uint32_t min,
                                         std::uint32_t max) {
    // NOLINTEND(bugprone-easily-swappable-parameters)
    text = TrimAsciiBlanks(text);
    // An empty field is a problem, not a zero.
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        // Only digits pass, so "-1", "+5" and "0x10" are refused, while "007" reads as 7.
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10U + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit keeps long input from overflowing: the value never exceeds a
        // 32-bit maximum before the next multiplication. With a maximum of 255, "2560" is refused
        // at 256, on its third digit.
        if (value > max) {
            return std::nullopt;
        }
    }
    // The minimum can only be judged once all digits are in: with a minimum of 10, "15" passes
    // through 1 on the way.
    if (value < min) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// A content field whose box is clear holds the bytes themselves, not hex digits.
bool InPlainForm(const PageAccess& page, const FieldRule& field) {
    // A field with no box (id 0) is always read as hex digits.
    return field.hexBoxId != 0 && !page.Checked(field.hexBoxId);
}

bool IsWholeHexBytes(std::string_view digits) {
    return digits.size() % 2 == 0 && IsHexText(digits);
}

std::optional<FieldKind> KindOf(FieldEncoding encoding) {
    switch (encoding) {
    case FieldEncoding::Number:
        return FieldKind::Decimal;
    case FieldEncoding::Text:
        return FieldKind::Text;
    case FieldEncoding::Ipv4:
        return FieldKind::Ipv4;
    case FieldEncoding::HexContent:
        return FieldKind::HexBytes;
    // Other encodings have no check here, so RuleOf gives them no rule.
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<FieldRule> RuleOf(const ConfigField& field) {
    const std::optional<FieldKind> kind = KindOf(field.encoding);
    if (!kind) {
        return std::nullopt;
    }
    // The limit becomes `max`, which is the largest value for a number but a length in bytes for
    // text and hex content. The minimum applies to numbers alone.
    return FieldRule{field.shown.control,
                     field.shown.label,
                     *kind,
                     *kind == FieldKind::Decimal ? field.minimum : 0,
                     field.limit,
                     field.shown.hexBox};
}

std::vector<FieldRule> PageFieldRules(int pageIndex) {
    std::vector<FieldRule> rules;
    for (const ConfigField& field :
         SectionFields(PageSections.at(static_cast<std::size_t>(pageIndex)))) {
        const std::optional<FieldRule> rule = RuleOf(field);
        // A section may hold fields shown on another page, so each field's own page is compared.
        // Fields without a label are left out too, as a problem text could not name them.
        if (field.shown.page == pageIndex && !field.shown.label.empty() && rule) {
            rules.push_back(*rule);
        }
    }
    return rules;
}

std::optional<std::uint32_t> NumberFieldValue(const PageAccess& page, const FieldRule& field) {
    return ReadInRange(page.Text(field.controlId).Bytes(), field.min, field.max);
}

std::optional<std::vector<std::uint8_t>> HexFieldValue(const PageAccess& page,
                                                       const FieldRule& field) {
    const std::string text = page.Text(field.controlId).Bytes();
    if (InPlainForm(page, field)) {
        if (text.size() > field.max) {
            return std::nullopt;
        }
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    if (!IsWholeHexBytes(text) || text.size() / 2 > field.max) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(text.size() / 2);
    HexTextToBytes(text, bytes.data());
    return bytes;
}

std::optional<std::string> FieldProblem(const PageAccess& page, const FieldRule& field) {
    const std::string label(field.label);
    switch (field.kind) {
    case FieldKind::Decimal:
        if (NumberFieldValue(page, field)) {
            return std::nullopt;
        }
        return label + " 须为 " + std::to_string(field.min) + "～" + std::to_string(field.max) +
               " 之间的整数" + std::string(kNotWritten);
    case FieldKind::Text:
        if (page.Text(field.controlId).Bytes().size() <= field.max) {
            return std::nullopt;
        }
        return label + " 最长 " + std::to_string(field.max) + " 字节" + std::string(kNotWritten);
    case FieldKind::Ipv4:
        if (IpAddressOctets(page.Text(field.controlId).Bytes())) {
            return std::nullopt;
        }
        return label + " 须为以点分隔的四个 0～255 之间的整数" + std::string(kNotWritten);
    case FieldKind::HexBytes: {
        if (HexFieldValue(page, field)) {
            return std::nullopt;
        }
        if (!InPlainForm(page, field) && !IsWholeHexBytes(page.Text(field.controlId).Bytes())) {
            return label + " 须为偶数个十六进制数字" + std::string(kNotWritten);
        }
        return label + " 最长 " + std::to_string(field.max) + " 字节" + std::string(kNotWritten);
    }
    }
    return std::nullopt;
}

// An empty result means that every rule given was met. Otherwise the order of `fields` decides
// which problem is shown.
std::optional<std::string> FindFieldProblem(const PageAccess& page,
                                            std::span<const FieldRule> fields) {
    for (const FieldRule& field : fields) {
        if (auto problem = FieldProblem(page, field)) {
            return problem;
        }
    }
    return std::nullopt;
}

} // namespace kelsun
