#include "view/ProfileKeys.h"

#include "common/AsciiText.h"
#include "common/HexText.h"
#include "config/ConfigProfile.h"
#include "config/ProfileValues.h"
#include "view/PageAccess.h"
#include "view/TextFields.h"

#include <algorithm>
#include <string>

namespace kelsun {

void ApplyProfileKeys(PageAccess& page, const CConfigProfile& profile, ProfileSection section,
                      std::span<const ProfileKeyBinding> bindings) {
    for (const ProfileKeyBinding& binding : bindings) {
        switch (binding.kind) {
        case ProfileKeyKind::Text:
        case ProfileKeyKind::HexContent: {
            const std::string text = profile.ReadText(
                section, binding.key, std::min(binding.maxTextLength, profile.TextLimit()));
            if (text.empty() &&
                !(profile.EmptyValuesClear() && profile.Contains(section, binding.key))) {
                break;
            }
            if (binding.kind == ProfileKeyKind::HexContent) {
                page.SetChecked(binding.hexBox, true);
            }
            page.SetText(binding.control, text);
            break;
        }
        case ProfileKeyKind::HexMode: {
            if (profile.ReadInt(section, binding.key) != 0 || !page.Checked(binding.hexBox)) {
                break;
            }
            // Bytes that are no plain text stay in hex, where they are exact.
            const std::string plain = HexTextToAscii(page.Text(binding.control));
            if (IsPlainGbkText(plain)) {
                page.SetChecked(binding.hexBox, false);
                page.SetText(binding.control, plain);
            }
            break;
        }
        case ProfileKeyKind::Index:
        case ProfileKeyKind::Check: {
            const std::int32_t value = profile.ReadInt(section, binding.key);
            if (value == CConfigProfile::kMissing &&
                !(profile.EmptyValuesClear() && profile.Contains(section, binding.key))) {
                break;
            }
            if (binding.kind == ProfileKeyKind::Index) {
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

void SaveProfileKeys(const PageAccess& page, ProfileValues& values, ProfileSection section,
                     std::span<const ProfileKeyBinding> bindings) {
    for (const ProfileKeyBinding& binding : bindings) {
        switch (binding.kind) {
        case ProfileKeyKind::Text:
            values.Set(section, binding.key, page.Text(binding.control));
            break;
        case ProfileKeyKind::HexContent: {
            const std::string text = page.Text(binding.control);
            values.Set(section, binding.key,
                       page.Checked(binding.hexBox) ? text : AsciiToHexText(text));
            break;
        }
        case ProfileKeyKind::HexMode:
            values.SetInt(section, binding.key, page.Checked(binding.hexBox) ? 1 : 0);
            break;
        case ProfileKeyKind::Index:
            values.SetInt(section, binding.key, page.ComboIndex(binding.control));
            break;
        case ProfileKeyKind::Check:
            values.SetInt(section, binding.key, page.Checked(binding.control) ? 1 : 0);
            break;
        }
    }
}

} // namespace kelsun
