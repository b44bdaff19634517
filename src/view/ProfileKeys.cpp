#include "view/ProfileKeys.h"

#include "config/ConfigProfile.h"
#include "view/PageAccess.h"

namespace kelsun {

static_assert(ProfileKeyBinding{}.maxTextLength == CConfigProfile::kMaxTextLength);

void ApplyProfileKeys(PageAccess& page, const CConfigProfile& profile, ProfileSection section,
                      std::span<const ProfileKeyBinding> bindings) {
    for (const ProfileKeyBinding& binding : bindings) {
        switch (binding.kind) {
        case ProfileKeyKind::Text:
        case ProfileKeyKind::HexContent: {
            const std::string text = profile.ReadText(section, binding.key, binding.maxTextLength);
            if (text.empty()) {
                break;
            }
            if (binding.kind == ProfileKeyKind::HexContent) {
                page.SetChecked(binding.hexBox, true);
            }
            page.SetText(binding.control, text);
            break;
        }
        case ProfileKeyKind::Index:
        case ProfileKeyKind::Check: {
            const std::int32_t value = profile.ReadInt(section, binding.key);
            if (value == CConfigProfile::kMissing) {
                break;
            }
            if (binding.kind == ProfileKeyKind::Index) {
                page.SetComboIndex(binding.control, value);
            } else {
                page.SetChecked(binding.control, value != 0);
            }
            break;
        }
        }
    }
}

} // namespace kelsun
