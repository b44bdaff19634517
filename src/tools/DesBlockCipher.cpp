#include "tools/DesBlockCipher.h"

namespace kelsun {

DesBlockCipher::DesBlockCipher(const Key& key) {
    // The result only tells weak keys apart; the schedule is set up for every key.
    static_cast<void>(des_set_key(&context_, key.data()));
}

DesBlockCipher::Block DesBlockCipher::Encrypt(const Block& plain) const {
    Block cipher{};
    des_encrypt(&context_, cipher.size(), cipher.data(), plain.data());
    return cipher;
}

} // namespace kelsun
