// SPDX-License-Identifier: Apache-2.0
#include "schemes/scheme_steps.h"

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "base/constant_time.h"
#include "base/declassify.h"
#include "base/error.h"
#include "base/wipe.h"
#include "core/fp12_bytes.h"
#include "core/hash_to_range.h"
#include "core/pairing.h"
#include "core/scalar.h"
#include "core/system_curve.h"
#include "objects/fixed_width.h"
#include "primitives/sm3.h"
#include "schemes/wipe_on_exit.h"

namespace quorvane {

namespace {

std::array<std::uint8_t, kSM9Big32Bytes> NBytes(const Big& N) {
    std::array<std::uint8_t, kSM9Big32Bytes> out{};
    EncodeBig32(N, out.data());
    return out;
}

int CheckedInt(std::size_t length) {
    if (length > static_cast<std::size_t>(INT_MAX)) {
        throw SM9Failure("hash input too long");
    }
    return static_cast<int>(length);
}

// The multiple of a fixed point outside its table: P2 generates G2, so the Galbraith-Scott split serves.
template <class Scalar> ECn PlainMultiple(const Scalar& k, const ECn& p) {
    return ECn::Multiply(k, p);
}

template <class Scalar> ECn2 PlainMultiple(const Scalar& k, const ECn2& p) {
    return ECn2::MultiplyG2(k, p);
}

} // namespace

bool SM9ValidBytes(const std::uint8_t* data, int length) {
    return length == 0 || (length > 0 && data != nullptr);
}

bool SM9ScalarInRange(const Big& k) {
    // Whether a key or an ephemeral value is in range is public: the operation ends with its status if not.
    return SM9Public(SM9ScalarInRangeMask(k)) != 0;
}

Big SM9DrawEphemeral(const SM9Context& ctx) {
    const Big& N = SM9System().N;
    Big r = ctx.RandomBelow(N);
    while (r.IsZero()) {
        r = ctx.RandomBelow(N);
    }
    return r;
}

Fr SM9DrawEphemeralScalar(const SM9Context& ctx) {
    Fr r = ctx.RandomBelowN();
    // r = 0 is drawn again: public, as the retry is (probability 1/N).
    while (SM9Public(r.IsZeroMask()) != 0) {
        r = ctx.RandomBelowN();
    }
    return r;
}

Big SM9HashIdentity(const SM9Context& ctx, const std::uint8_t* identity, std::size_t identityLength, std::uint8_t hid,
                    const Big& N) {
    std::vector<std::uint8_t> z(identityLength + 1);
    if (identityLength > 0) {
        std::copy(identity, identity + identityLength, z.begin());
    }
    z[identityLength] = hid;
    const auto n = NBytes(N);
    std::uint8_t h[kSM9Big32Bytes];
    int hLength = sizeof h;
    (void)SM9H1(ctx, z.data(), CheckedInt(z.size()), n.data(), static_cast<int>(n.size()), h, &hLength);
    return Big::FromBytes(h, static_cast<std::size_t>(hLength));
}

Big SM9HashMessagePairing(const SM9Context& ctx, const std::uint8_t* message, std::size_t messageLength, const Fp12& w,
                          const Big& N) {
    SM9H2Input input;
    input.Update(message, messageLength);
    return SM9HashMessagePairing(ctx, input, w, N);
}

Big SM9HashMessagePairing(const SM9Context& ctx, const SM9H2Input& message, const Fp12& w, const Big& N) {
    std::uint8_t form[kSM9Fp12Bytes];
    SM9Fp12ToBytes(w, form);
    const auto n = NBytes(N);
    std::uint8_t h[kSM9Big32Bytes];
    int hLength = sizeof h;
    (void)SM9H2Finish(ctx, message, form, kSM9Fp12Bytes, n.data(), static_cast<int>(n.size()), h, &hLength);
    SecureWipe(form, sizeof form);
    return Big::FromBytes(h, static_cast<std::size_t>(hLength));
}

ECn SM9IdentityPointG1(const SM9Context& ctx, const std::uint8_t* identity, std::size_t identityLength,
                       std::uint8_t hid, const ECn& ppube) {
    const SM9SystemCurve& curve = SM9System();
    const Big h1 = SM9HashIdentity(ctx, identity, identityLength, hid, curve.N);
    return h1 * curve.P1 + ppube;
}

namespace {

void PointPairingInput(const ECn& C, const Fp12& w, const std::uint8_t* identity, std::size_t identityLength,
                       SM9SecretBytes& z) {
    z.Reserve(kSM9G1Bytes + kSM9Fp12Bytes + identityLength);
    z.AppendG1(C);
    z.AppendFp12(w);
    z.Append(identity, identityLength);
}

} // namespace

SM9KeyStream::~SM9KeyStream() {
    SecureWipe(&m_absorbed, sizeof m_absorbed);
    SecureWipe(m_block, sizeof m_block);
}

void SM9KeyStream::Start(const SM9SecretBytes& z) {
    SM3Init(&m_absorbed);
    SM3UpdateLong(&m_absorbed, z.data(), z.size());
    m_haveBlock = false;
}

void SM9KeyStream::Load(std::uint64_t block) {
    if (m_haveBlock && m_blockIndex == block) {
        return;
    }
    const std::uint64_t ct = block + 1;
    const std::uint8_t counter[4] = {static_cast<std::uint8_t>(ct >> 24), static_cast<std::uint8_t>(ct >> 16),
                                     static_cast<std::uint8_t>(ct >> 8), static_cast<std::uint8_t>(ct)};
    SM3Context ctx = m_absorbed;
    SM3Update(&ctx, counter, sizeof counter);
    SM3Final(&ctx, m_block);
    SecureWipe(&ctx, sizeof ctx);
    m_blockIndex = block;
    m_haveBlock = true;
}

void SM9KeyStream::Read(std::uint64_t offset, std::uint8_t* out, std::size_t length) {
    if (offset > kSM9KeyStreamLongest || length > kSM9KeyStreamLongest - offset) {
        throw SM9Failure("key stream too long");
    }
    while (length > 0) {
        Load(offset / kSM3DigestSize);
        const std::size_t at = static_cast<std::size_t>(offset % kSM3DigestSize);
        const std::size_t n = std::min(length, kSM3DigestSize - at);
        std::copy(m_block + at, m_block + at + n, out);
        out += n;
        offset += n;
        length -= n;
    }
}

bool SM9KeyStream::AllZero(std::uint64_t length) {
    std::uint8_t part[kSM3DigestSize];
    for (std::uint64_t offset = 0; offset < length; offset += kSM3DigestSize) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(length - offset, kSM3DigestSize));
        Read(offset, part, n);
        // Public, as the redraw it decides is: a block that is not all zero ends the check, and a whole block
        // that is all zero has probability 2^-256 (only a short last block is likelier, and then the redraw shows).
        if (!SM9Public(SM9AllZero(part, n))) {
            SecureWipe(part, sizeof part);
            return false;
        }
    }
    SecureWipe(part, sizeof part);
    return true;
}

void SM9DerivePointPairingKey(const ECn& C, const Fp12& w, const std::uint8_t* identity, std::size_t identityLength,
                              SM9SecretBytes& key) {
    SM9SecretBytes z;
    PointPairingInput(C, w, identity, identityLength, z);
    SM9DeriveKey(z, key);
}

void SM9DerivePointPairingKey(const ECn& C, const Fp12& w, const std::uint8_t* identity, std::size_t identityLength,
                              SM9KeyStream& key) {
    SM9SecretBytes z;
    PointPairingInput(C, w, identity, identityLength, z);
    key.Start(z);
}

void SM9DeriveKey(const SM9SecretBytes& z, SM9SecretBytes& key) {
    SM9KeyStream stream;
    stream.Start(z);
    stream.Read(0, key.data(), key.size());
}

bool SM9SchemePairing(const ECn2& Q, const ECn& P, Fp12& g) {
    const SM9SystemCurve& curve = SM9System();
    ECn2 q = Q;
    ECn p = P;
    SM9WipeOnExit<ECn2> wipeQ(q);
    SM9WipeOnExit<ECn> wipeP(p);
    return SM9Pairing(q, p, curve.t, curve.X, g) == 1;
}

bool SM9SchemePairingPublic(const ECn2& Q, const ECn& P, Fp12& g) {
    const SM9SystemCurve& curve = SM9System();
    // Q made affine with the variable-time inverse: every value here is public.
    ECn2 q = Q;
    if (q.Marker() == PointMarker::General) {
        ECn2::Fp2 x, y, z;
        q.GetProjective(x, y, z);
        const ECn2::Fp2 zi = z.InversePublic();
        const ECn2::Fp2 zi2 = zi.Square();
        q.SetProjective(x * zi2, y * (zi2 * zi), ECn2::Fp2::One());
    }
    ECn p = P;
    ZZn xP, yP;
    p.Get(xP, yP);
    return SM9FastPairingPublic(q, xP, yP, curve.t, curve.X, g);
}

Fp12 SM9PreparedGt::Pow(const Big& k) const {
    // g is a pairing value, of GT: the Galbraith-Scott power serves.
    return m_table != nullptr ? m_table->Pow(k) : PowGt(*m_g, k);
}

Fp12 SM9PreparedGt::Pow(const Fr& k) const {
    return m_table != nullptr ? m_table->Pow(k) : PowGt(*m_g, k);
}

Fp12 SM9PreparedGt::PowPublic(const Big& k) const {
    // Without a table the split power serves a public k too: its one constant-time pass over a quarter of the
    // bits is faster than the variable-time window over all of them.
    return m_table != nullptr ? m_table->PowPublic(k) : PowGt(*m_g, k);
}

template <class Point, class Table> Point SM9PreparedPoint<Point, Table>::Multiply(const Big& k) const {
    return m_table != nullptr ? m_table->Multiply(k) : PlainMultiple(k, *m_point);
}

template <class Point, class Table> Point SM9PreparedPoint<Point, Table>::Multiply(const Fr& k) const {
    return m_table != nullptr ? m_table->Multiply(k) : PlainMultiple(k, *m_point);
}

template <class Point, class Table> Point SM9PreparedPoint<Point, Table>::MultiplyPublic(const Big& k) const {
    return m_table != nullptr ? m_table->MultiplyPublic(k) : PlainMultiple(k, *m_point);
}

template class SM9PreparedPoint<ECn, SM9FixedBaseG1>;
template class SM9PreparedPoint<ECn2, SM9FixedBaseG2>;

ECn SM9IdentityMultiples::Multiply(const Fr& r) const {
    if (m_q != nullptr) {
        return r * *m_q;
    }
    // r h1 mod N on the fixed limbs in constant time: r is secret.
    Fr product = SM9ScalarProduct(r, *m_h1);
    ECn sum = m_p1->Multiply(product) + m_ppube->Multiply(r);
    product.Wipe();
    return sum;
}

bool SM9PreparedG2Key::Pair(const ECn& P, Fp12& w) const {
    if (m_lines != nullptr) {
        return SM9PairingWithLines(*m_lines, P, w);
    }
    return SM9SchemePairing(*m_de, P, w);
}

} // namespace quorvane
