// SPDX-License-Identifier: Apache-2.0
#pragma once
// The steps the schemes share (the check of a byte argument, the key range and the draw of r, H1 and H2, the
// G1 point of an identity, the key derivation, the pairing), and the prepared inputs their bodies take.
//
// Every scheme is written once, as a body over prepared inputs (signature.h, encryption.h, encapsulation.h,
// key_exchange.h, user_key.h). A prepared input holds either the plain value, which the per-call functions
// prepare from their inputs, or the fixed-base table or the lines that an engine made once (engine.h); both
// forms give the same values. The bodies compute with the compile-time curve (core/system_curve.h) and draw
// their random values from the context's source.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "arith/big.h"
#include "arith/ecn.h"
#include "arith/ecn2.h"
#include "arith/fixed_base.h"
#include "core/context.h"
#include "core/fp12.h"
#include "core/gt_table.h"
#include "core/hash_to_range.h"
#include "core/pairing_lines.h"
#include "primitives/sm3.h"
#include "schemes/secret_bytes.h"

namespace quorvane {

// hid bytes appended to an identity before H1.
constexpr std::uint8_t kSM9HidSign = 0x01;
constexpr std::uint8_t kSM9HidKeyExchange = 0x02;
constexpr std::uint8_t kSM9HidEncrypt = 0x03;

// True when a caller's byte string is usable: a length that is not negative, and data unless it is empty.
[[nodiscard]] bool SM9ValidBytes(const std::uint8_t* data, int length);

// True when k lies in [1, N - 1], compared on the fixed limbs in constant time: a master private key or an
// ephemeral r that is a key. 0 and N give keys and pairing values that follow from public values alone, and
// k >= N is not the form of any key.
[[nodiscard]] bool SM9ScalarInRange(const Big& k);

// r drawn with ctx.RandomBelow(N), again while r = 0, so r lies in [1, N - 1].
Big SM9DrawEphemeral(const SM9Context& ctx);
// The same r drawn into Fr (ctx.RandomBelowN), the form the operations take it in: with the system's source it
// never passes through GMP.
Fr SM9DrawEphemeralScalar(const SM9Context& ctx);

// h1 = H1(ID || hid, N) with N in its 32-byte form.
Big SM9HashIdentity(const SM9Context& ctx, const std::uint8_t* identity, std::size_t identityLength, std::uint8_t hid,
                    const Big& N);
// h2 = H2(M || w, N) with w in its 384-byte form and N in its 32-byte form.
Big SM9HashMessagePairing(const SM9Context& ctx, const std::uint8_t* message, std::size_t messageLength, const Fp12& w,
                          const Big& N);
// The same with M given in pieces to `message`.
Big SM9HashMessagePairing(const SM9Context& ctx, const SM9H2Input& message, const Fp12& w, const Big& N);

// Q = [H1(ID || hid, N)]P1 + Ppub-e, the G1 public point of an identity.
ECn SM9IdentityPointG1(const SM9Context& ctx, const std::uint8_t* identity, std::size_t identityLength,
                       std::uint8_t hid, const ECn& ppube);

// The longest key stream: 32 bytes for each value of the KDF's 32-bit counter ct = 1 .. 2^32 - 1.
constexpr std::uint64_t kSM9KeyStreamLongest = 32ULL * 0xFFFFFFFFULL;

// K = SM3KDF(Z, klen) for a klen too long to hold: block i (from 0) is SM3(Z || ct) with ct = i + 1, made from
// a copy of SM3 after Z, so that any part of K can be read without the rest. Z itself is not kept; the state
// and the last block are wiped when the stream is released.
class SM9KeyStream {
public:
    SM9KeyStream() = default;
    ~SM9KeyStream();
    SM9KeyStream(const SM9KeyStream&) = delete;
    SM9KeyStream& operator=(const SM9KeyStream&) = delete;

    void Start(const SM9SecretBytes& z);
    // Bytes [offset, offset + length) of K; SM9Failure past kSM9KeyStreamLongest.
    void Read(std::uint64_t offset, std::uint8_t* out, std::size_t length);
    // Whether bytes [0, length) of K are all zero. Each block is tested whole, in constant time; the test stops
    // at the first block that has a nonzero byte (the first, but for a chance of 2^-256 a block).
    bool AllZero(std::uint64_t length);

private:
    void Load(std::uint64_t block);

    SM3Context m_absorbed{};
    std::uint64_t m_blockIndex = 0;
    bool m_haveBlock = false;
    std::uint8_t m_block[kSM3DigestSize] = {};
};

// key = SM3KDF(Z, key.size()) with Z = x(C) || y(C) || w || ID (448 + |ID| bytes, wiped after), the key
// derivation of encryption and key encapsulation on both sides; or the key stream of that Z.
void SM9DerivePointPairingKey(const ECn& C, const Fp12& w, const std::uint8_t* identity, std::size_t identityLength,
                              SM9SecretBytes& key);
void SM9DerivePointPairingKey(const ECn& C, const Fp12& w, const std::uint8_t* identity, std::size_t identityLength,
                              SM9KeyStream& key);
// Fills all of `key` (klen = key.size() bytes, possibly none) with SM3KDF(Z, klen).
void SM9DeriveKey(const SM9SecretBytes& z, SM9SecretBytes& key);

// g = e(P, Q) on copies of the points (the copies of private keys are wiped), in constant time. False when the
// pairing fails (a zero Miller value); g is then unchanged.
[[nodiscard]] bool SM9SchemePairing(const ECn2& Q, const ECn& P, Fp12& g);
// The same pairing in variable time, for public points only (a verifier's S and [h1]P2 + Ppub-s).
[[nodiscard]] bool SM9SchemePairingPublic(const ECn2& Q, const ECn& P, Fp12& g);

// The trace lines of a scheme's own steps, beyond those of H1 and H2 (which the hashes write): the per-call
// functions write them, an engine does not.
class SM9Steps {
public:
    SM9Steps(const SM9Context& ctx, bool on) : m_ctx(ctx), m_on(on) {}
    bool On() const { return m_on; }
    // Writes the line when on; `text` makes the value's text only then.
    template <typename Text> void Trace(std::string_view label, const Text& text) const {
        if (m_on) {
            m_ctx.Trace(label, text());
        }
    }

private:
    const SM9Context& m_ctx;
    bool m_on;
};

// g of a scheme (a pairing value, of GT) and its powers: PowGt of the value, or its fixed-base table.
class SM9PreparedGt {
public:
    explicit SM9PreparedGt(const Fp12& g) : m_g(&g) {}
    explicit SM9PreparedGt(const SM9FixedBaseGT& table) : m_g(&table.Base()), m_table(&table) {}
    const Fp12& Value() const { return *m_g; }
    // g^k in a time that does not depend on k; for a secret k, the form of Fr, whose length is not its value's.
    Fp12 Pow(const Big& k) const;
    Fp12 Pow(const Fr& k) const;
    // g^k for a public k (a verifier's h).
    Fp12 PowPublic(const Big& k) const;

private:
    const Fp12* m_g;
    const SM9FixedBaseGT* m_table = nullptr;
};

// A fixed point of G1 or G2 (P1, P2) and its multiples: ECn::Multiply or ECn2::MultiplyG2 of the point, or its
// fixed-base table.
template <class Point, class Table> class SM9PreparedPoint {
public:
    explicit SM9PreparedPoint(const Point& p) : m_point(&p) {}
    explicit SM9PreparedPoint(const Table& table) : m_point(&table.Base()), m_table(&table) {}
    const Point& Value() const { return *m_point; }
    // [k]P in a time that does not depend on k; for a secret k, the form of Fr, whose length is not its value's.
    Point Multiply(const Big& k) const;
    Point Multiply(const Fr& k) const;
    // [k]P for a public k (a verifier's h1).
    Point MultiplyPublic(const Big& k) const;

private:
    const Point* m_point;
    const Table* m_table = nullptr;
};
using SM9PreparedG1 = SM9PreparedPoint<ECn, SM9FixedBaseG1>;
using SM9PreparedG2 = SM9PreparedPoint<ECn2, SM9FixedBaseG2>;
// Instantiated once, in scheme_steps.cpp.
extern template class SM9PreparedPoint<ECn, SM9FixedBaseG1>;
extern template class SM9PreparedPoint<ECn2, SM9FixedBaseG2>;

// The G1 point of an identity, Q = [h1]P1 + Ppub-e, as the sending sides multiply it: [r]Q of Q itself, or
// [r h1 mod N]P1 + [r]Ppub-e from the tables of P1 and Ppub-e (the same point).
class SM9IdentityMultiples {
public:
    explicit SM9IdentityMultiples(const ECn& Q) : m_q(&Q) {}
    SM9IdentityMultiples(const Big& h1, const SM9FixedBaseG1& p1, const SM9FixedBaseG1& ppube)
        : m_h1(&h1), m_p1(&p1), m_ppube(&ppube) {}
    // [r]Q in a time that does not depend on r.
    ECn Multiply(const Fr& r) const;

private:
    const ECn* m_q = nullptr;
    const Big* m_h1 = nullptr;
    const SM9FixedBaseG1* m_p1 = nullptr;
    const SM9FixedBaseG1* m_ppube = nullptr;
};

// A private key of G2 (de02 or de03) as the pairing argument of the receiving sides: the point, or the lines an
// engine's user key keeps of it (none when the key is at infinity).
class SM9PreparedG2Key {
public:
    explicit SM9PreparedG2Key(const ECn2& de) : m_de(&de) {}
    SM9PreparedG2Key(const ECn2& de, const SM9G2Lines* lines) : m_de(&de), m_lines(lines) {}
    bool IsInfinity() const { return m_de->IsInfinity(); }
    // w = e(P, de), in constant time. False when the pairing fails (w unchanged).
    [[nodiscard]] bool Pair(const ECn& P, Fp12& w) const;

private:
    const ECn2* m_de;
    const SM9G2Lines* m_lines = nullptr;
};

} // namespace quorvane
