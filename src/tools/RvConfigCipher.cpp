/*
 * XORs data with a keystream made by encrypting one counter block for each eight data bytes. Apply
 * gets each block from CounterBlock and hands it to cipher_; no call changes the object, so equal
 * inputs give an equal keystream.
 */
#include "tools/RvConfigCipher.h"

#include <cassert>

namespace kelsun {

RvConfigCipher::RvConfigCipher(const RvKeySettings& settings)
    : cipher_(settings.key), counterConstant_(settings.counterConstant) {}

DesBlockCipher::Block RvConfigCipher::CounterBlock(const RvCounterInputs& inputs,
                                                   std::uint8_t block) const {
    DesBlockCipher::Block counter{
        inputs.devId[0], inputs.devId[1], inputs.devId[2], inputs.devId[3],
        inputs.p1,       block,           inputs.p2,       0};
    unsigned sum = counterConstant_;
    // The last byte is left out of the sum, because it receives the sum.
    for (std::size_t i = 0; i + 1 < counter.size(); ++i) {
        sum += counter[i];
    }
    counter.back() = static_cast<std::uint8_t>(sum);
    return counter;
}

std::vector<std::uint8_t> RvConfigCipher::Apply(const RvCounterInputs& inputs,
                                                std::span<const std::uint8_t> bytes) const {
    assert(bytes.size() <= kMaxBytes);
    std::vector<std::uint8_t> output(bytes.begin(), bytes.end());
    DesBlockCipher::Block keystream{};
    for (std::size_t j = 0; j < output.size(); ++j) {
        const std::size_t offset = j % DES_BLOCK_SIZE;
        if (offset == 0) {
            // Byte 0 starts block 1 and byte 8 block 2; byte 2039 still lies in block 255, and
            // byte 2040 would wrap the number to 0.
            const auto block = static_cast<std::uint8_t>(j / DES_BLOCK_SIZE + 1);
            keystream = cipher_.Encrypt(CounterBlock(inputs, block));
        }
        output[j] ^= keystream[offset];
    }
    return output;
}

} // namespace kelsun
