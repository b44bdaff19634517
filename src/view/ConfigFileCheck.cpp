#include "view/ConfigFileCheck.h"

#include "common/DecimalText.h"
#include "common/HexText.h"
#include "common/IpAddressText.h"
#include "config/ConfigProfile.h"
#include "config/ProfileValues.h"
#include "models/PageTable.h"
#include "view/SecretValue.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kelsun {

namespace {

// More digits than any field's maximum needs; longer runs are refused before they could
// overflow.
constexpr std::size_t kMaxDigits = 9;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Plain decimal digits and nothing else, read as a number.
std::optional<std::uint32_t> Digits(std::string_view text) {
    // The length test comes before the arithmetic: nine digits reach at most 999999999, which fits
    // in 32 bits, while ten could wrap. Leading zeros count towards the nine, so 0000000001 is
    // refused although its value is 1.
    if (text.empty() || text.size() > kMaxDigits ||
        !std::all_of(text.begin(), text.end(), IsDigit)) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

// Both ends are allowed. Text that is not a plain number fails here too, so a sign or a blank
// makes the value unfit.
bool InRange(std::string_view text, std::uint32_t minimum, std::uint32_t maximum) {
    const std::optional<std::uint32_t> value = Digits(text);
    return value && *value >= minimum && *value <= maximum;
}

// Whole hex bytes: an even number of hex digits.
std::optional<std::size_t> HexByteCount(std::string_view text) {
    if (text.size() % 2 != 0 || !IsHexText(text)) {
        return std::nullopt;
    }
    return text.size() / 2;
}

bool IsStorable(std::string_view value) {
    // The explicit length 3 keeps the leading NUL in the search set; taken as a C string, the
    // literal would end there and match nothing.
    return value.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

std::string Range(std::uint32_t minimum, std::uint32_t maximum) {
    return DecimalText(minimum) + "-" + DecimalText(maximum);
}

bool Has(std::span<const ProfileSection> sections, ProfileSection section) {
    return std::find(sections.begin(), sections.end(), section) != sections.end();
}

// The value as a line of text can show it: control bytes as \xNN.
std::string Printable(std::string_view value) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    constexpr unsigned kControlEnd = 0x20;
    constexpr unsigned kDelete = 0x7F;
    std::string text;
    for (const char c : value) {
        // A line feed becomes \x0A, so it cannot split the message. Bytes from 0x80 up are copied,
        // which leaves code-page-936 characters whole.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < kControlEnd || byte == kDelete) {
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0F];
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace

std::string AllowedValues(const ConfigField& field) {
    switch (field.encoding) {
    case FieldEncoding::ListIndex:
        return "a list index " + Range(0, field.limit - 1);
    case FieldEncoding::Number:
        return "a whole number " + Range(field.minimum, field.limit);
    case FieldEncoding::Ipv4:
        return "an IPv4 address, four numbers 0-255 separated by dots";
    case FieldEncoding::Text:
        return "a text of at most " + DecimalText(field.limit) + " bytes without NUL";
    case FieldEncoding::HexContent:
        return "hex digits, an even count, at most " + DecimalText(field.limit) + " bytes";
    case FieldEncoding::HexBytes:
        return "hex digits, an even count, " +
               (field.exact ? "exactly " + DecimalText(field.limit) : Range(1, field.limit)) +
               " bytes";
    case FieldEncoding::Check:
        return "0 or 1 (empty clears the box)";
    case FieldEncoding::HexFlag:
        return "0 or 1";
    case FieldEncoding::DeviceId:
        return "exactly " + DecimalText(field.limit) + " hex digits, or empty";
    case FieldEncoding::Info:
    case FieldEncoding::StartUp:
        break;
    }
    return "any text";
}

std::string AllowedValues(const FieldProblem& problem) {
    if (!problem.entry) {
        return AllowedValues(problem.field);
    }
    const EntryFault& fault = *problem.entry;
    const std::string page(TabCaptions.at(static_cast<std::size_t>(fault.page)));
    if (!fault.refusal.empty()) {
        return "a value the " + page + " page writes (it refuses this one: " + fault.refusal + ")";
    }
    return "a value the " + page + " page writes back unchanged (it writes byte " +
           DecimalText(fault.byte + 1) + " as " + BytesToHexText(std::span(&fault.written, 1)) +
           ")";
}

bool FitsField(const ConfigField& field, const GbkText& text) {
    // Every check but a text's length reads ASCII digits, dots and hex, which code page 936
    // holds byte for byte.
    const std::string_view value = text.Bytes();
    switch (field.encoding) {
    case FieldEncoding::ListIndex:
        return field.limit > 0 && InRange(value, 0, field.limit - 1);
    case FieldEncoding::Number:
        return InRange(value, field.minimum, field.limit);
    case FieldEncoding::Ipv4:
        return value.size() <= field.limit && IpAddressOctets(value).has_value();
    case FieldEncoding::Text:
        return value.size() <= field.limit && value.find('\0') == std::string_view::npos;
    case FieldEncoding::HexContent: {
        const std::optional<std::size_t> bytes = HexByteCount(value);
        return bytes && *bytes <= field.limit;
    }
    case FieldEncoding::HexBytes: {
        const std::optional<std::size_t> bytes = HexByteCount(value);
        return bytes &&
               (field.exact ? *bytes == field.limit : *bytes >= 1 && *bytes <= field.limit);
    }
    case FieldEncoding::Check:
        return value.empty() || value == "0" || value == "1";
    case FieldEncoding::HexFlag:
        return value == "0" || value == "1";
    case FieldEncoding::DeviceId:
        return value.empty() || (value.size() == field.limit && HexByteCount(value).has_value());
    case FieldEncoding::Info:
    case FieldEncoding::StartUp:
        return true;
    }
    return false;
}

std::optional<FieldProblem> CheckValue(const ConfigField& field, const GbkText& value,
                                       std::uint8_t firmware) {
    FieldProblem problem{{field.section, field.key}, value, field, std::nullopt};
    if (!FitsField(field, value)) {
        return problem;
    }
    if (IsPageImageSection(field.section)) {
        problem.entry = EntryRoundTrip(field.section, field.key, value, firmware);
        if (problem.entry) {
            return problem;
        }
    }
    return std::nullopt;
}

std::vector<FieldProblem> CheckConfigFile(const CConfigProfile& file,
                                          std::span<const ProfileSection> sections,
                                          std::uint8_t firmware) {
    std::vector<FieldProblem> problems;
    for (const ConfigField& field : ConfigFields()) {
        if (!Has(sections, field.section) || !file.Contains(field.section, field.key)) {
            continue;
        }
        const GbkText value = file.ReadText(field.section, field.key, file.TextLimit());
        if (auto problem = CheckValue(field, value, firmware)) {
            problems.push_back(std::move(*problem));
        }
    }
    return problems;
}

std::vector<ConfigKey> KeysOutside(const CConfigProfile& file,
                                   std::span<const ProfileSection> sections) {
    std::vector<ConfigKey> keys;
    for (const ConfigField& field : ConfigFields()) {
        const bool written =
            Has(sections, field.section) || field.section == ProfileSection::Device;
        // A start-up key is listed even when its section is in `sections`, while a [Device] key of
        // another kind is passed over.
        if ((!written || field.encoding == FieldEncoding::StartUp) &&
            file.Contains(field.section, field.key)) {
            keys.push_back({field.section, field.key});
        }
    }
    return keys;
}

std::vector<FieldProblem> UnstorableValues(const ProfileValues& values) {
    std::vector<FieldProblem> problems;
    for (const ConfigField& field : ConfigFields()) {
        const GbkText* value = values.Get(field.section, field.key);
        if (value != nullptr && !IsStorable(value->Bytes())) {
            problems.push_back({{field.section, field.key}, *value, field, std::nullopt});
        }
    }
    return problems;
}

std::string KeyText(const ConfigKey& key) {
    return "[" + std::string(ProfileSections()[static_cast<std::size_t>(key.section)].name) + "] " +
           std::string(ConfigKeyName(key.section, key.key));
}

GbkText KeyAndValue(const FieldProblem& problem) {
    // Key names are ASCII, which code page 936 holds byte for byte.
    return GbkText(KeyText(problem.where) + "=" +
                   Printable(ShownValue(problem.where, problem.value).Bytes()));
}

} // namespace kelsun
