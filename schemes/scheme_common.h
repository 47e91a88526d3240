#pragma once
// What the signature, encryption, encapsulation and key-exchange schemes share: making the curve
// current, the Frobenius constant of the pairing, N in its 32-byte form, H1 and H2 with big-integer
// results, the point [H1(ID || hid)]P1 + Ppub-e, the ephemeral r, pairings on copies of their
// arguments, the key-derivation inputs, constant-time comparison and wiping.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "arith/big.h"
#include "base/constant_time.h"
#include "arith/ecn.h"
#include "arith/ecn2.h"
#include "arith/zzn2.h"
#include "objects/curve_params.h"
#include "core/context.h"
#include "core/fp12.h"

// hid bytes appended to an identity before H1.
constexpr std::uint8_t kSM9HidSign = 0x01;
constexpr std::uint8_t kSM9HidKeyExchange = 0x02;
constexpr std::uint8_t kSM9HidEncrypt = 0x03;

// Whether `params` name the system curve, the one the field and point types are built for. False when not.
[[nodiscard]] bool SM9SchemeBegin(const SM9CurveParams_SW& params);

// The Frobenius constant X = i^((q - 1)/6) of the current modulus, computed once per scheme operation.
ZZn2 SM9SchemeFrobeniusConstant();
// The same, followed by the trace line "X:" with X (the signature schemes write it).
ZZn2 SM9SchemeFrobeniusConstantTraced(const SM9Context& ctx);

// A byte string that is wiped when it is released: key-derivation inputs, derived keys, pairing values.
class SM9SecretBytes {
public:
    SM9SecretBytes() = default;
    explicit SM9SecretBytes(std::size_t size) : m_bytes(size) {}
    ~SM9SecretBytes();
    SM9SecretBytes(const SM9SecretBytes&) = delete;
    SM9SecretBytes& operator=(const SM9SecretBytes&) = delete;

    // Reserving the whole size up front keeps the bytes in one place; when they must move, the old copy
    // is wiped.
    void Reserve(std::size_t size);
    void Append(const std::uint8_t* data, std::size_t length);
    // Affine x || y, 32 bytes each (EncodeG1).
    void AppendG1(const ECn& p);
    // The 384-byte form of an Fp12 element (SM9Fp12ToBytes).
    void AppendFp12(const Fp12& w);

    std::uint8_t* data() { return m_bytes.data(); }
    const std::uint8_t* data() const { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }

private:
    void Grow(std::size_t capacity);

    std::vector<std::uint8_t> m_bytes;
};

// Calls Wipe() on a value that held a secret when the enclosing scope ends, however it ends.
template <typename T> class SM9WipeOnExit {
public:
    explicit SM9WipeOnExit(T& value) : m_value(value) {}
    ~SM9WipeOnExit() { m_value.Wipe(); }
    SM9WipeOnExit(const SM9WipeOnExit&) = delete;
    SM9WipeOnExit& operator=(const SM9WipeOnExit&) = delete;

private:
    T& m_value;
};

// h1 = H1(ID || hid, N) with N in its 32-byte form.
Big SM9HashIdentity(const SM9Context& ctx, const std::uint8_t* identity, std::size_t identityLength, std::uint8_t hid, const Big& N);
// h2 = H2(M || w, N) with w in its 384-byte form and N in its 32-byte form.
Big SM9HashMessagePairing(const SM9Context& ctx, const std::uint8_t* message, std::size_t messageLength, const Fp12& w, const Big& N);

// Q = [H1(ID || hid, N)]P1 + Ppub-e, the G1 public point of an identity.
ECn SM9IdentityPointG1(const SM9Context& ctx, const std::uint8_t* identity, std::size_t identityLength, std::uint8_t hid,
                       const SM9CurveParams_SW& params, const ECn& ppube);

// True when k lies in [1, N - 1]: a master private key or an ephemeral r that is a key. 0 and N give keys
// and pairing values that follow from public values alone, and k >= N is not the form of any key.
bool SM9ScalarInRange(const Big& k, const Big& N);

// r drawn with ctx.RandomBelow(N), again while r = 0, so r lies in [1, N - 1].
Big SM9DrawEphemeral(const SM9Context& ctx, const Big& N);

// g = e(P, Q) on copies of the points (the pairing normalises its arguments; the copies of private keys
// are wiped). False when the pairing fails (a zero Miller value); g is then unchanged.
[[nodiscard]] bool SM9SchemePairing(const ECn2& Q, const ECn& P, const SM9CurveParams_SW& params, const ZZn2& X,
                                    Fp12& g);

// The start of signing and verification: makes the curve current, writes "X:" with the Frobenius constant,
// computes g = e(P1, Ppub-s) and writes "g:". False when a step fails.
[[nodiscard]] bool SM9BeginSignature(const SM9Context& ctx, const SM9CurveParams_SW& params, const ECn2& ppubs, ZZn2& X, Fp12& g);

// The start of the sending side of encryption and key encapsulation. Refuses Ppub-e at infinity (w would be
// 1 and anyone could derive the key from C and the identity), makes the curve current, writes "QB:" with
// QB = [H1(ID || 03, N)]P1 + Ppub-e, and computes g = e(Ppub-e, P2), which does not depend on r. False when
// refused or when a step fails.
[[nodiscard]] bool SM9BeginSending(const SM9Context& ctx, const std::uint8_t* identity, std::size_t identityLength,
                                   const SM9CurveParams_SW& params, const ECn& ppube, ECn& QB, Fp12& g);

// The receiving side of decryption and key decapsulation: refuses C at infinity (w' would be 1 whatever the
// private key, so anyone would know the key) and de at infinity (w' = 1 again), makes the curve current, computes
// w' = e(C, de) and derives `key` from C, w' and ID as SM9DerivePointPairingKey does. w' is wiped. False when refused
// or when a step fails; `key` is then unchanged.
[[nodiscard]] bool SM9ReceiveKey(const ECn& C, const ECn2& de, const std::uint8_t* identity, std::size_t identityLength,
                                 const SM9CurveParams_SW& params, SM9SecretBytes& key);

// key = SM3KDF(Z, key.size()) with Z = x(C) || y(C) || w || ID (448 + |ID| bytes, wiped after), the key
// derivation of encryption and key encapsulation on both sides.
void SM9DerivePointPairingKey(const ECn& C, const Fp12& w, const std::uint8_t* identity, std::size_t identityLength,
                              SM9SecretBytes& key);

// One draw of the sending side of encryption and key encapsulation: r in [1, N - 1], C = [r]QB (written to
// the trace under `label`), then key from C, g^r and ID as SM9DerivePointPairingKey derives it. r and g^r
// are wiped.
void SM9DrawPointAndKey(const SM9Context& ctx, const ECn& QB, const Fp12& g, const std::uint8_t* identity, std::size_t identityLength,
                        const Big& N, const char* label, ECn& C, SM9SecretBytes& key);

// Fills all of `key` (klen = key.size() bytes, possibly none) with SM3KDF(Z, klen).
void SM9DeriveKey(const SM9SecretBytes& z, SM9SecretBytes& key);

// True when a caller's byte string is usable: a length that is not negative, and data unless it is empty.
bool SM9ValidBytes(const std::uint8_t* data, int length);
