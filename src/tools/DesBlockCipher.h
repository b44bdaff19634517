#pragma once

#include <nettle/des.h>

#include <array>
#include <cstdint>

namespace kelsun {

// Single-block DES encryption (FIPS 46-3: 64-bit block, 56-bit key, the key's parity bits
// ignored), through Nettle. Only encryption: the tool window's keystream never decrypts.
class DesBlockCipher {
public:
    using Block = std::array<std::uint8_t, DES_BLOCK_SIZE>;
    using Key = std::array<std::uint8_t, DES_KEY_SIZE>;

    // Computes the key schedule once. A weak or semi-weak key is used as it is: the devices
    // that share it do not refuse it either.
    explicit DesBlockCipher(const Key& key);

    Block Encrypt(const Block& plain) const;

private:
    des_ctx context_{};
};

} // namespace kelsun
