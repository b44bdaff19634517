/*
 * Carries a section's values from a profile to the page's controls and back, with the same field
 * table driving both directions. KindOf reduces each field's encoding to the way its control is
 * handled, and fields without a control are skipped both ways. Hex content and its hex flag work
 * as a pair: the content is first shown as hex with its box ticked, and a flag of 0 then turns it
 * into text. The content's row must therefore come before the flag's row in the table.
 */
#include "view/ProfileKeys.h"

#include "common/AsciiText.h"
#include "common/HexText.h"
#include "config/ConfigProfile.h"
#include "config/ProfileValues.h"
#include "view/ConfigFields.h"
#include "view/PageAccess.h"
#include "view/TextFields.h"

#include <algorithm>
#include <string>

namespace kelsun {

namespace {

// How a key reaches its control.
enum class ControlKind : std::uint8_t { Text, Index, Check, HexContent, HexMode };

ControlKind KindOf(FieldEncoding encoding) {
    switch (encoding) {
    case FieldEncoding::ListIndex:
        return ControlKind::Index;
    case FieldEncoding::Check:
        return ControlKind::Check;
    case FieldEncoding::HexContent:
        return ControlKind::HexContent;
    case FieldEncoding::HexFlag:
        return ControlKind::HexMode;
    // An encoding without a case of its own is treated as plain text.
    default:
        return ControlKind::Text;
    }
}

bool HasControl(const ConfigField& field) {
    return field.shown.page >= 0;
}

} // namespace

void ApplyProfileKeys(PageAccess& page, const CConfigProfile& profile, ProfileSection section) {
    for (const ConfigField& field : SectionFields(section)) {
        if (!HasControl(field)) {
            continue;
        }
        const FieldControl& binding = field.shown;
        const ControlKind kind = KindOf(field.encoding);
        switch (kind) {
        case ControlKind::Text:
        case ControlKind::HexContent: {
            // The text is limited by the control's own maximum or the profile's, whichever is
            // smaller.
            const GbkText text = profile.ReadText(
                section, field.key, std::min(binding.fileTextMax, profile.TextLimit()));
            // Empty text can mean a missing key or an empty one. Only a configuration file that
            // contains the key gets past this test and clears the control.
            if (text.Empty() &&
                !(profile.EmptyValuesClear() && profile.Contains(section, field.key))) {
                break;
            }
            if (kind == ControlKind::HexContent) {
                page.SetChecked(binding.hexBox, true);
            }
            page.SetText(binding.control, text);
            break;
        }
        case ControlKind::HexMode: {
            // Only an explicit 0 switches to text; a missing flag reads as -1 and leaves the hex
            // alone. An unticked box means the control already holds text, which must not be
            // decoded as hex.
            if (profile.ReadInt(section, field.key) != 0 || !page.Checked(binding.hexBox)) {
                break;
            }
            // Bytes that are no plain text stay in hex, where they are exact.
            const std::string plain = HexTextToAscii(page.Text(binding.control).Bytes());
            // For example, "4142" is shown as "AB" with the box cleared.
            if (IsPlainGbkText(plain)) {
                page.SetChecked(binding.hexBox, false);
                page.SetText(binding.control, GbkText(plain));
            }
            break;
        }
        case ControlKind::Index:
        case ControlKind::Check: {
            const std::int32_t value = profile.ReadInt(section, field.key);
            // A list saved without a selection is stored as -1, the same number as a missing key.
            // In a configuration file Contains tells the two apart, and the -1 then deselects the
            // list.
            if (value == CConfigProfile::kMissing &&
                !(profile.EmptyValuesClear() && profile.Contains(section, field.key))) {
                break;
            }
            if (kind == ControlKind::Index) {
                page.SetComboIndex(binding.control, value);
            } else {
                // A present empty key clears the box; it never ticks it.
                page.SetChecked(binding.control, value != 0 && value != CConfigProfile::kMissing);
            }
            break;
        }
        }
    }
}

void SaveProfileKeys(const PageAccess& page, ProfileValues& values, ProfileSection section) {
    for (const ConfigField& field : SectionFields(section)) {
        if (!HasControl(field)) {
            continue;
        }
        const FieldControl& binding = field.shown;
        switch (KindOf(field.encoding)) {
        case ControlKind::Text:
            values.Set(section, field.key, page.Text(binding.control));
            break;
        case ControlKind::HexContent: {
            const GbkText text = page.Text(binding.control);
            // The profile holds hex whichever way the page shows the content: text "AB" is
            // converted to the bytes 41 42, while content already in hex is written unchanged.
            values.Set(section, field.key,
                       page.Checked(binding.hexBox) ? text : GbkText(AsciiToHexText(text.Bytes())));
            break;
        }
        case ControlKind::HexMode:
            // Written as its own key, so that loading can restore the view the user had.
            values.SetInt(section, field.key, page.Checked(binding.hexBox) ? 1 : 0);
            break;
        case ControlKind::Index:
            values.SetInt(section, field.key, page.ComboIndex(binding.control));
            break;
        case ControlKind::Check:
            values.SetInt(section, field.key, page.Checked(binding.control) ? 1 : 0);
            break;
        }
    }
}

} // namespace kelsun
