#pragma once

#include "tools/DesBlockCipher.h"
#include "tools/RvKeySettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kelsun {

// What names one message of an RV sensor's configuration data: the device ID and two parameter
// bytes.
struct RvCounterInputs {
    std::array<std::uint8_t, 4> devId{};
    std::uint8_t p1 = 0;
    std::uint8_t p2 = 0;
};

// The keystream encryption of RV configuration data: byte j of the data is XORed with byte
// j mod 8 of keystream block ⌊j / 8⌋ + 1, the DES encryption of that block's counter block.
// Applying it twice gives the data back, so it decrypts as well.
class RvConfigCipher {
public:
    // The block number is one byte of the counter block, so one message holds at most 255
    // blocks; numbering on past them would repeat the keystream.
    static constexpr std::size_t kMaxBlocks = 255;
    static constexpr std::size_t kMaxBytes = kMaxBlocks * DES_BLOCK_SIZE;

    explicit RvConfigCipher(const RvKeySettings& settings);

    // Counter block k (1 .. kMaxBlocks): DevID, P1, k, P2, then the byte sum of those seven bytes
    // plus the counter constant, modulo 256.
    DesBlockCipher::Block CounterBlock(const RvCounterInputs& inputs, std::uint8_t block) const;

    // `bytes` XOR the keystream; the caller keeps to kMaxBytes.
    std::vector<std::uint8_t> Apply(const RvCounterInputs& inputs,
                                    std::span<const std::uint8_t> bytes) const;

private:
    DesBlockCipher cipher_;
    std::uint8_t counterConstant_;
};

} // namespace kelsun
