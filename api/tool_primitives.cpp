// SPDX-License-Identifier: Apache-2.0
// SM3, SM4, the hexadecimal encoder and the wipe of the tools' internal interface: the library's own, so that the
// self-test checks and `sm9 speed` times the code the operations run.
#include <cstring>

#include "base/hex.h"
#include "base/wipe.h"
#include "primitives/sm3.h"
#include "primitives/sm4.h"
#include "quorvane/sm9_tools.h"

namespace quorvane {

bool SM9ToolDigest(const std::uint8_t* data, std::size_t n, std::uint8_t digest[32]) {
    static_assert(kSM3DigestSize == 32);
    return SM3Hash(data, n, digest) == 0;
}

SM9ToolBlockCipher::SM9ToolBlockCipher(const std::uint8_t key[16], bool decrypt) {
    static_assert(kSM4KeySize == 16 && sizeof(SM4Context::m_rk) == sizeof m_roundKeys);
    SM4Context context{};
    if (decrypt) {
        SM4SetDecryptKey(&context, key);
    } else {
        SM4SetEncryptKey(&context, key);
    }
    std::memcpy(m_roundKeys, context.m_rk, sizeof m_roundKeys);
    SecureWipe(context.m_rk);
}

SM9ToolBlockCipher::~SM9ToolBlockCipher() {
    SecureWipe(m_roundKeys);
}

void SM9ToolBlockCipher::Block(const std::uint8_t in[16], std::uint8_t out[16]) const {
    SM4CryptBlock(m_roundKeys, in, out);
}

bool SM9ToolBlockCipher::Blocks(const std::uint8_t* in, std::uint8_t* out, std::size_t n) const {
    SM4Context context{};
    std::memcpy(context.m_rk, m_roundKeys, sizeof m_roundKeys);
    const bool ok = SM4CryptECB(&context, n, in, out) == 0;
    SecureWipe(context.m_rk);
    return ok;
}

void SM9ToolHexDigits(const std::uint8_t* bytes, std::size_t n, char* out) {
    SM9WriteHex(bytes, n, out);
}

} // namespace quorvane
