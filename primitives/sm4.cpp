#include "primitives/sm4.h"

#include <array>
#include <cstring>

#include "base/byte_order.h"
#include "base/wipe.h"

namespace {

// The S-box of GB/T 32907-2016.
constexpr std::uint8_t kSbox[256] = {
    0xD6, 0x90, 0xE9, 0xFE, 0xCC, 0xE1, 0x3D, 0xB7, 0x16, 0xB6, 0x14, 0xC2, 0x28, 0xFB, 0x2C, 0x05, //
    0x2B, 0x67, 0x9A, 0x76, 0x2A, 0xBE, 0x04, 0xC3, 0xAA, 0x44, 0x13, 0x26, 0x49, 0x86, 0x06, 0x99, //
    0x9C, 0x42, 0x50, 0xF4, 0x91, 0xEF, 0x98, 0x7A, 0x33, 0x54, 0x0B, 0x43, 0xED, 0xCF, 0xAC, 0x62, //
    0xE4, 0xB3, 0x1C, 0xA9, 0xC9, 0x08, 0xE8, 0x95, 0x80, 0xDF, 0x94, 0xFA, 0x75, 0x8F, 0x3F, 0xA6, //
    0x47, 0x07, 0xA7, 0xFC, 0xF3, 0x73, 0x17, 0xBA, 0x83, 0x59, 0x3C, 0x19, 0xE6, 0x85, 0x4F, 0xA8, //
    0x68, 0x6B, 0x81, 0xB2, 0x71, 0x64, 0xDA, 0x8B, 0xF8, 0xEB, 0x0F, 0x4B, 0x70, 0x56, 0x9D, 0x35, //
    0x1E, 0x24, 0x0E, 0x5E, 0x63, 0x58, 0xD1, 0xA2, 0x25, 0x22, 0x7C, 0x3B, 0x01, 0x21, 0x78, 0x87, //
    0xD4, 0x00, 0x46, 0x57, 0x9F, 0xD3, 0x27, 0x52, 0x4C, 0x36, 0x02, 0xE7, 0xA0, 0xC4, 0xC8, 0x9E, //
    0xEA, 0xBF, 0x8A, 0xD2, 0x40, 0xC7, 0x38, 0xB5, 0xA3, 0xF7, 0xF2, 0xCE, 0xF9, 0x61, 0x15, 0xA1, //
    0xE0, 0xAE, 0x5D, 0xA4, 0x9B, 0x34, 0x1A, 0x55, 0xAD, 0x93, 0x32, 0x30, 0xF5, 0x8C, 0xB1, 0xE3, //
    0x1D, 0xF6, 0xE2, 0x2E, 0x82, 0x66, 0xCA, 0x60, 0xC0, 0x29, 0x23, 0xAB, 0x0D, 0x53, 0x4E, 0x6F, //
    0xD5, 0xDB, 0x37, 0x45, 0xDE, 0xFD, 0x8E, 0x2F, 0x03, 0xFF, 0x6A, 0x72, 0x6D, 0x6C, 0x5B, 0x51, //
    0x8D, 0x1B, 0xAF, 0x92, 0xBB, 0xDD, 0xBC, 0x7F, 0x11, 0xD9, 0x5C, 0x41, 0x1F, 0x10, 0x5A, 0xD8, //
    0x0A, 0xC1, 0x31, 0x88, 0xA5, 0xCD, 0x7B, 0xBD, 0x2D, 0x74, 0xD0, 0x12, 0xB8, 0xE5, 0xB4, 0xB0, //
    0x89, 0x69, 0x97, 0x4A, 0x0C, 0x96, 0x77, 0x7E, 0x65, 0xB9, 0xF1, 0x09, 0xC5, 0x6E, 0xC6, 0x84, //
    0x18, 0xF0, 0x7D, 0xEC, 0x3A, 0xDC, 0x4D, 0x20, 0x79, 0xEE, 0x5F, 0x3E, 0xD7, 0xCB, 0x39, 0x48, //
};

// The system parameter FK.
constexpr std::uint32_t kFK[4] = {0xA3B1BAC6, 0x56AA3350, 0x677D9197, 0xB27022DC};

constexpr std::uint32_t RotL(std::uint32_t x, unsigned n) {
    return (x << n) | (x >> (32 - n));
}

// The fixed parameter CK(i): byte j of CK(i) (from the most significant) is (4i + j) * 7 mod 256.
constexpr std::array<std::uint32_t, 32> MakeCK() {
    std::array<std::uint32_t, 32> ck{};
    for (unsigned i = 0; i < 32; ++i) {
        std::uint32_t word = 0;
        for (unsigned j = 0; j < 4; ++j) {
            word = (word << 8) | (((4 * i + j) * 7) & 0xFF);
        }
        ck[i] = word;
    }
    return ck;
}
constexpr std::array<std::uint32_t, 32> kCK = MakeCK();

// τ: the S-box on each byte of a word.
constexpr std::uint32_t Tau(std::uint32_t x) {
    return (std::uint32_t{kSbox[x >> 24]} << 24) | (std::uint32_t{kSbox[(x >> 16) & 0xFF]} << 16) |
           (std::uint32_t{kSbox[(x >> 8) & 0xFF]} << 8) | kSbox[x & 0xFF];
}
// The linear transforms of the round function (L) and of the key schedule (L').
constexpr std::uint32_t L(std::uint32_t b) {
    return b ^ RotL(b, 2) ^ RotL(b, 10) ^ RotL(b, 18) ^ RotL(b, 24);
}
constexpr std::uint32_t LPrime(std::uint32_t b) {
    return b ^ RotL(b, 13) ^ RotL(b, 23);
}

// The round transform T = L(τ(x)) as four look-ups: L is linear, so L(τ(x)) is the exclusive-or of L applied
// to each S-box output in its byte position. kRound[k][v] = L(S(v) << (24 - 8k)); 4 KiB in all.
constexpr std::array<std::array<std::uint32_t, 256>, 4> MakeRoundTables() {
    std::array<std::array<std::uint32_t, 256>, 4> t{};
    for (unsigned k = 0; k < 4; ++k) {
        for (unsigned v = 0; v < 256; ++v) {
            t[k][v] = L(std::uint32_t{kSbox[v]} << (24 - 8 * k));
        }
    }
    return t;
}
alignas(64) constexpr std::array<std::array<std::uint32_t, 256>, 4> kRound = MakeRoundTables();

inline std::uint32_t T(std::uint32_t x) {
    return kRound[0][x >> 24] ^ kRound[1][(x >> 16) & 0xFF] ^ kRound[2][(x >> 8) & 0xFF] ^ kRound[3][x & 0xFF];
}

// Key expansion: K(i) = MK(i) ^ FK(i), rk(i) = K(i + 4) = K(i) ^ L'(τ(K(i+1) ^ K(i+2) ^ K(i+3) ^ CK(i))).
void ExpandKey(std::uint32_t* rk, const std::uint8_t* key) {
    std::uint32_t k[4];
    for (unsigned i = 0; i < 4; ++i) {
        k[i] = LoadBE32(key + 4 * i) ^ kFK[i];
    }
    for (unsigned i = 0; i < 32; ++i) {
        const std::uint32_t next = k[i % 4] ^ LPrime(Tau(k[(i + 1) % 4] ^ k[(i + 2) % 4] ^ k[(i + 3) % 4] ^ kCK[i]));
        k[i % 4] = next;
        rk[i] = next;
    }
    SecureWipe(k, sizeof k);
}

// n blocks through the 32 rounds side by side. The rounds of one block form a single chain of dependent
// table look-ups; running independent blocks together fills the wait of each chain with work from the
// others.
//   X(i+4) = X(i) ^ T(X(i+1) ^ X(i+2) ^ X(i+3) ^ rk(i)), output X35, X34, X33, X32.
template <unsigned kBlocks>
[[gnu::always_inline]] inline void CryptBlocks(const std::uint32_t* rk, const std::uint8_t* in, std::uint8_t* out) {
    std::uint32_t x[kBlocks][4];
    for (unsigned n = 0; n < kBlocks; ++n) {
        for (unsigned k = 0; k < 4; ++k) {
            x[n][k] = LoadBE32(in + 16 * n + 4 * k);
        }
    }
    for (unsigned i = 0; i < 32; i += 4) {
        for (unsigned n = 0; n < kBlocks; ++n) {
            x[n][0] ^= T(x[n][1] ^ x[n][2] ^ x[n][3] ^ rk[i]);
        }
        for (unsigned n = 0; n < kBlocks; ++n) {
            x[n][1] ^= T(x[n][2] ^ x[n][3] ^ x[n][0] ^ rk[i + 1]);
        }
        for (unsigned n = 0; n < kBlocks; ++n) {
            x[n][2] ^= T(x[n][3] ^ x[n][0] ^ x[n][1] ^ rk[i + 2]);
        }
        for (unsigned n = 0; n < kBlocks; ++n) {
            x[n][3] ^= T(x[n][0] ^ x[n][1] ^ x[n][2] ^ rk[i + 3]);
        }
    }
    for (unsigned n = 0; n < kBlocks; ++n) {
        for (unsigned k = 0; k < 4; ++k) {
            StoreBE32(out + 16 * n + 4 * k, x[n][3 - k]);
        }
    }
}

// Four blocks at a time: 2.5 times the speed of one (eight run out of registers and are slower).
constexpr unsigned kInterleave = 4;

} // namespace

void SM4SetEncryptKey(SM4Context* ctx, const std::uint8_t* key) {
    ExpandKey(ctx->m_rk, key);
}

void SM4SetDecryptKey(SM4Context* ctx, const std::uint8_t* key) {
    ExpandKey(ctx->m_rk, key);
    for (unsigned i = 0; i < 16; ++i) {
        const std::uint32_t t = ctx->m_rk[i];
        ctx->m_rk[i] = ctx->m_rk[31 - i];
        ctx->m_rk[31 - i] = t;
    }
}

void SM4CryptBlock(const std::uint32_t* rk, const std::uint8_t* in, std::uint8_t* out) {
    CryptBlocks<1>(rk, in, out);
}

int SM4CryptECB(const SM4Context* ctx, std::size_t length, const std::uint8_t* in, std::uint8_t* out) {
    if (length % kSM4BlockSize != 0) {
        return -1;
    }
    if (length == 0) {
        return 0;
    }
    if (ctx == nullptr || in == nullptr || out == nullptr) {
        return -1;
    }
    // Each block on its own, as ECB has no chaining; several at a time only for speed.
    std::size_t pos = 0;
    for (; length - pos >= kInterleave * kSM4BlockSize; pos += kInterleave * kSM4BlockSize) {
        CryptBlocks<kInterleave>(ctx->m_rk, in + pos, out + pos);
    }
    for (; pos < length; pos += kSM4BlockSize) {
        CryptBlocks<1>(ctx->m_rk, in + pos, out + pos);
    }
    return 0;
}

int SM4EncryptPadded(const std::uint8_t* key, const std::uint8_t* msg, std::size_t m, std::uint8_t* out) {
    if (key == nullptr || out == nullptr || (msg == nullptr && m > 0)) {
        return -1;
    }
    SM4Context ctx;
    SM4SetEncryptKey(&ctx, key);
    // The whole blocks of the message, then the last block: the m mod 16 remaining bytes followed by the
    // p = 16 - (m mod 16) bytes of value p (a whole block of p = 16 when m is a multiple of 16).
    const std::size_t whole = m - m % kSM4BlockSize;
    if (whole > 0) {
        static_cast<void>(SM4CryptECB(&ctx, whole, msg, out)); // cannot fail: whole blocks, valid pointers
    }
    const std::size_t rest = m - whole;
    const std::size_t pad = SM4PadCount(m);
    std::uint8_t last[kSM4BlockSize];
    if (rest > 0) {
        std::memcpy(last, msg + whole, rest);
    }
    std::memset(last + rest, static_cast<int>(pad), pad);
    SM4CryptBlock(ctx.m_rk, last, out + whole);
    SecureWipe(last, sizeof last);
    SecureWipe(&ctx, sizeof ctx);
    return 0;
}

int SM4DecryptPadded(const std::uint8_t* key, const std::uint8_t* c2, std::size_t c, std::uint8_t* out,
                     std::size_t* m) {
    if (m != nullptr) {
        *m = 0;
    }
    if (out == nullptr) {
        return -1;
    }
    // Anyone can make a ciphertext that passes the integrity check, so every limit below is reachable.
    // Each failure leaves out all zero, so no partly decrypted bytes are handed back.
    if (key == nullptr || c2 == nullptr || m == nullptr || c == 0 || c % kSM4BlockSize != 0) {
        SecureWipe(out, c);
        return -1;
    }
    SM4Context ctx;
    SM4SetDecryptKey(&ctx, key);
    const int status = SM4CryptECB(&ctx, c, c2, out);
    SecureWipe(&ctx, sizeof ctx);
    // The pad count is the last decrypted byte. With c >= 16, a count of 1..16 never exceeds c, so the
    // plaintext length c - p cannot go negative. The other padding bytes are not examined.
    const std::size_t pad = out[c - 1];
    if (status != 0 || pad == 0 || pad > kSM4BlockSize || pad > c) {
        SecureWipe(out, c);
        return -1;
    }
    std::memset(out + (c - pad), 0, pad);
    *m = c - pad;
    return 0;
}
