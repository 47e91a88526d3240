#include "primitives/sm3.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "primitives/wipe.h"

namespace {

constexpr std::uint32_t kIV[8] = {0x7380166F, 0x4914B2B9, 0x172442D7, 0xDA8A0600,
                                  0xA96F30BC, 0x163138AA, 0xE38DEE4D, 0xB0FB0E4E};

constexpr std::uint32_t RotL(std::uint32_t x, unsigned n) {
    n &= 31;
    return n == 0 ? x : (x << n) | (x >> (32 - n));
}

// T(j) <<< (j mod 32), the round constants already rotated: T(j) is 79CC4519 for j < 16 and 7A879D8A from
// j = 16 on. Rotating once here saves a variable rotation in each of the 64 rounds.
constexpr std::array<std::uint32_t, 64> MakeRotatedConstants() {
    std::array<std::uint32_t, 64> t{};
    for (unsigned j = 0; j < 64; ++j) {
        t[j] = RotL(j < 16 ? 0x79CC4519u : 0x7A879D8Au, j % 32);
    }
    return t;
}
constexpr std::array<std::uint32_t, 64> kT = MakeRotatedConstants();

inline std::uint32_t LoadBE32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

inline void StoreBE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// The permutations and Boolean functions of the standard.
inline std::uint32_t P0(std::uint32_t x) {
    return x ^ RotL(x, 9) ^ RotL(x, 17);
}
inline std::uint32_t P1(std::uint32_t x) {
    return x ^ RotL(x, 15) ^ RotL(x, 23);
}
inline std::uint32_t FF0(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return x ^ y ^ z;
}
inline std::uint32_t GG0(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return x ^ y ^ z;
}
// Majority (X∧Y)∨(X∧Z)∨(Y∧Z), written with one fewer operation.
inline std::uint32_t FF1(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return (x & y) | (z & (x | y));
}
// (X∧Y)∨(¬X∧Z), as a bit select.
inline std::uint32_t GG1(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return z ^ (x & (y ^ z));
}

// One round j in place. Instead of shifting the eight registers, the caller rotates their roles: after
// this round the new (A, B, C, D, E, F, G, H) are (d, a, b, c, h, e, f, g).
//   SS1 = ((A <<< 12) + E + (T(j) <<< j)) <<< 7, SS2 = SS1 ^ (A <<< 12)
//   TT1 = FF(A, B, C) + D + SS2 + W'j,         TT2 = GG(E, F, G) + H + SS1 + Wj
//   D = TT1, B = B <<< 9, H = P0(TT2), F = F <<< 19
template <bool kLate>
inline void Round(std::uint32_t a, std::uint32_t& b, std::uint32_t c, std::uint32_t& d, std::uint32_t e,
                  std::uint32_t& f, std::uint32_t g, std::uint32_t& h, std::uint32_t tj, std::uint32_t wj,
                  std::uint32_t wj4) {
    const std::uint32_t a12 = RotL(a, 12);
    const std::uint32_t ss1 = RotL(a12 + e + tj, 7);
    const std::uint32_t ss2 = ss1 ^ a12;
    const std::uint32_t tt1 = (kLate ? FF1(a, b, c) : FF0(a, b, c)) + d + ss2 + (wj ^ wj4);
    const std::uint32_t tt2 = (kLate ? GG1(e, f, g) : GG0(e, f, g)) + h + ss1 + wj;
    b = RotL(b, 9);
    f = RotL(f, 19);
    d = tt1;
    h = P0(tt2);
}

// Four rounds from j, after which the roles are back where they started.
template <bool kLate>
inline void FourRounds(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d, std::uint32_t& e,
                       std::uint32_t& f, std::uint32_t& g, std::uint32_t& h, const std::uint32_t* w, unsigned j) {
    Round<kLate>(a, b, c, d, e, f, g, h, kT[j], w[j], w[j + 4]);
    Round<kLate>(d, a, b, c, h, e, f, g, kT[j + 1], w[j + 1], w[j + 5]);
    Round<kLate>(c, d, a, b, g, h, e, f, kT[j + 2], w[j + 2], w[j + 6]);
    Round<kLate>(b, c, d, a, f, g, h, e, kT[j + 3], w[j + 3], w[j + 7]);
}

// The compression function CF over `blocks` consecutive 64-byte blocks, read straight from the input.
void Compress(std::uint32_t* v, const std::uint8_t* data, std::size_t blocks) {
    std::uint32_t w[68];
    while (blocks-- > 0) {
        // Expansion: W0..W15 from the block, then
        //   Wj = P1(Wj-16 ^ Wj-9 ^ (Wj-3 <<< 15)) ^ (Wj-13 <<< 7) ^ Wj-6,
        // W'j = Wj ^ Wj+4 is formed inside the round.
        for (unsigned j = 0; j < 16; ++j) {
            w[j] = LoadBE32(data + 4 * j);
        }
        for (unsigned j = 16; j < 68; ++j) {
            w[j] = P1(w[j - 16] ^ w[j - 9] ^ RotL(w[j - 3], 15)) ^ RotL(w[j - 13], 7) ^ w[j - 6];
        }
        std::uint32_t a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5], g = v[6], h = v[7];
        for (unsigned j = 0; j < 16; j += 4) {
            FourRounds<false>(a, b, c, d, e, f, g, h, w, j);
        }
        for (unsigned j = 16; j < 64; j += 4) {
            FourRounds<true>(a, b, c, d, e, f, g, h, w, j);
        }
        v[0] ^= a;
        v[1] ^= b;
        v[2] ^= c;
        v[3] ^= d;
        v[4] ^= e;
        v[5] ^= f;
        v[6] ^= g;
        v[7] ^= h;
        data += kSM3BlockSize;
    }
    // The expanded words are a function of the message, which may be secret key material (the KDF input).
    SecureWipe(w, sizeof w);
}

// Absorbs a length of any size by 32-bit pieces.
void UpdateLong(SM3Context* ctx, const std::uint8_t* data, std::size_t len) {
    while (len > 0) {
        const std::uint32_t piece = static_cast<std::uint32_t>(std::min<std::size_t>(len, 0x80000000u));
        SM3Update(ctx, data, piece);
        data += piece;
        len -= piece;
    }
}

} // namespace

void SM3Init(SM3Context* ctx) {
    if (ctx == nullptr) {
        return;
    }
    ctx->m_countLow = 0;
    ctx->m_countHigh = 0;
    std::memcpy(ctx->m_state, kIV, sizeof kIV);
}

void SM3Update(SM3Context* ctx, const std::uint8_t* data, std::uint32_t len) {
    if (ctx == nullptr || data == nullptr || len == 0) {
        return;
    }
    const std::uint32_t held = ctx->m_countLow % kSM3BlockSize;
    ctx->m_countLow += len;
    if (ctx->m_countLow < len) {
        ++ctx->m_countHigh;
    }
    if (held > 0) {
        const std::uint32_t room = kSM3BlockSize - held;
        if (len < room) {
            std::memcpy(ctx->m_block + held, data, len);
            return;
        }
        std::memcpy(ctx->m_block + held, data, room);
        Compress(ctx->m_state, ctx->m_block, 1);
        data += room;
        len -= room;
    }
    const std::size_t whole = len / kSM3BlockSize;
    if (whole > 0) {
        Compress(ctx->m_state, data, whole);
        data += whole * kSM3BlockSize;
        len -= static_cast<std::uint32_t>(whole * kSM3BlockSize);
    }
    if (len > 0) {
        std::memcpy(ctx->m_block, data, len);
    }
}

void SM3Final(SM3Context* ctx, std::uint8_t* digest) {
    if (ctx == nullptr || digest == nullptr) {
        return;
    }
    // The padding 0x80 00 .. 00 up to 56 bytes mod 64, then the bit length as 8 bytes big-endian. Written
    // into the block buffer directly; the byte count is not advanced, as nothing reads it after this.
    const std::uint64_t bits = ((std::uint64_t{ctx->m_countHigh} << 32) | ctx->m_countLow) << 3;
    std::uint32_t n = ctx->m_countLow % kSM3BlockSize;
    ctx->m_block[n++] = 0x80;
    if (n > kSM3BlockSize - 8) {
        std::memset(ctx->m_block + n, 0, kSM3BlockSize - n);
        Compress(ctx->m_state, ctx->m_block, 1);
        n = 0;
    }
    std::memset(ctx->m_block + n, 0, kSM3BlockSize - 8 - n);
    StoreBE32(ctx->m_block + 56, static_cast<std::uint32_t>(bits >> 32));
    StoreBE32(ctx->m_block + 60, static_cast<std::uint32_t>(bits));
    Compress(ctx->m_state, ctx->m_block, 1);
    for (unsigned i = 0; i < 8; ++i) {
        StoreBE32(digest + 4 * i, ctx->m_state[i]);
    }
}

int SM3Hash(const std::uint8_t* data, std::size_t len, std::uint8_t* digest) {
    if ((data == nullptr && len > 0) || digest == nullptr) {
        return -1;
    }
    SM3Context ctx{};
    SM3Init(&ctx);
    UpdateLong(&ctx, data, len);
    SM3Final(&ctx, digest);
    SecureWipe(&ctx, sizeof ctx);
    return 0;
}

int SM3KDF(const std::uint8_t* z, std::size_t zlen, std::uint8_t* out, std::int32_t klen) {
    if (out == nullptr || klen < 0) {
        return -1;
    }
    if (klen == 0) {
        return 0;
    }
    // Hct = SM3(z || ct) for ct = 1 .. ceil(klen / 32). z is absorbed once; each counter finishes a copy of
    // that state, so a block costs the compressions of its last one or two blocks instead of all of z's.
    SM3Context absorbed{};
    SM3Init(&absorbed);
    if (z != nullptr) {
        UpdateLong(&absorbed, z, zlen);
    }
    const std::size_t total = static_cast<std::size_t>(klen);
    std::uint8_t last[kSM3DigestSize];
    std::uint32_t ct = 1;
    for (std::size_t done = 0; done < total; done += kSM3DigestSize, ++ct) {
        SM3Context ctx = absorbed;
        std::uint8_t counter[4];
        StoreBE32(counter, ct);
        SM3Update(&ctx, counter, sizeof counter);
        if (total - done >= kSM3DigestSize) {
            SM3Final(&ctx, out + done);
        } else {
            SM3Final(&ctx, last);
            std::memcpy(out + done, last, total - done);
        }
        SecureWipe(&ctx, sizeof ctx);
    }
    SecureWipe(last, sizeof last);
    SecureWipe(&absorbed, sizeof absorbed);
    return 0;
}
