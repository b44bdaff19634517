#pragma once

#include "common/GbkText.h"
#include "config/ProfileSection.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kelsun {

// Why a list entry or KT310-C part of a file is not what its page writes: the page refuses it,
// or it shows it and writes another byte back, so the device would not hold what the file says.
struct EntryFault {
    int page = 0;             // the page that writes the key
    std::string refusal;      // the page's refusal (UTF-8); empty when it writes other bytes
    std::size_t byte = 0;     // the first byte the page writes otherwise, from 0
    std::uint8_t written = 0; // what it writes there

    bool operator==(const EntryFault&) const = default;
};

// Whether the section's values are images a page composes from its controls on write.
bool IsPageImageSection(ProfileSection section);

// The key's value (hex bytes, or a DeviceJSON number, already fitting its field) shown on a
// scratch page of a device with `firmware` and prepared for writing as the page writes it:
// nothing when the page writes back exactly the file's bytes. Every entry is taken as the shown
// one, and alone over zeros, so that no other key of the file decides it.
std::optional<EntryFault> EntryRoundTrip(ProfileSection section, std::size_t key,
                                         const GbkText& value, std::uint8_t firmware);

} // namespace kelsun
