// SPDX-License-Identifier: Apache-2.0
#include "core/scalar.h"

#include "arith/fr.h"
#include "base/declassify.h"
#include "base/wipe.h"

namespace quorvane {

namespace {

// The four limbs of k, wiped when they go out of scope.
class ScalarLimbs {
public:
    explicit ScalarLimbs(const Big& k) { k.ToLimbs4(m_limbs); }
    ~ScalarLimbs() { SecureWipe(m_limbs, sizeof m_limbs); }
    ScalarLimbs(const ScalarLimbs&) = delete;
    ScalarLimbs& operator=(const ScalarLimbs&) = delete;

    const std::uint64_t* Get() const { return m_limbs; }

private:
    std::uint64_t m_limbs[4];
};

// Wipes an Fr that held a secret when the enclosing scope ends, however it ends.
class WipeFrOnExit {
public:
    explicit WipeFrOnExit(Fr& value) : m_value(value) {}
    ~WipeFrOnExit() { m_value.Wipe(); }
    WipeFrOnExit(const WipeFrOnExit&) = delete;
    WipeFrOnExit& operator=(const WipeFrOnExit&) = delete;

private:
    Fr& m_value;
};

// Whether k is a number the fixed limbs hold: 0 <= k < 2^256. Only numbers that are no scalar fail it.
bool FitsLimbs(const Big& k) {
    return k.Sign() >= 0 && k.FitsLimbs4();
}

// z = k mod N: the Montgomery product by R^2 of its limbs in constant time, or GMP's residue for a k beyond
// them.
void ToFr(const Big& k, Fr& z) {
    if (!FitsLimbs(k)) {
        z = Fr(k);
        return;
    }
    const ScalarLimbs limbs(k);
    z = Fr::FromPlainLimbs(limbs.Get());
}

// All ones when 1 <= k <= N - 1 for k < 2^256 given by its limbs, zero otherwise.
std::uint64_t InRangeMask(const std::uint64_t k[4]) {
    std::uint64_t any = k[0] | k[1] | k[2] | k[3];
    // (any | -any) has its top bit set exactly when any != 0.
    std::uint64_t nonZero = 0 - ((any | (0 - any)) >> 63);
    asm("" : "+r"(nonZero));
    return Fr::BelowModulusMask(k) & nonZero;
}

} // namespace

std::uint64_t SM9ScalarFromBytes(const std::uint8_t* in, std::size_t length, Fr& k) {
    // The number is right-aligned in 32 bytes; the bytes above them must all be zero.
    std::uint8_t bytes[Fr::kBytes] = {};
    const std::size_t low = length < Fr::kBytes ? length : Fr::kBytes;
    std::uint8_t above = 0;
    for (std::size_t i = 0; i + low < length; ++i) {
        above |= in[i];
    }
    for (std::size_t i = 0; i < low; ++i) {
        bytes[Fr::kBytes - low + i] = in[length - low + i];
    }
    std::uint64_t limbs[4];
    Fr::LimbsFromBytes(bytes, limbs);
    // All ones when no byte above the 32 is set: above - 1 borrows exactly when above is 0.
    std::uint64_t fits = 0 - ((static_cast<std::uint64_t>(above) - 1) >> 63);
    asm("" : "+r"(fits));
    const std::uint64_t mask = InRangeMask(limbs) & fits;
    k = Fr::FromPlainLimbs(limbs);
    SecureWipe(bytes);
    SecureWipe(limbs);
    return mask;
}

Fr SM9ScalarOf(const Big& k) {
    Fr z;
    ToFr(k, z);
    return z;
}

std::uint64_t SM9ScalarInRangeMask(const Big& k) {
    if (!FitsLimbs(k)) {
        return 0;
    }
    const ScalarLimbs limbs(k);
    return InRangeMask(limbs.Get());
}

bool SM9UserKeyScalars(const Big& h1, const Big& ks, Big& t1, Big& t2) {
    Fr key, sum, quotient;
    const WipeFrOnExit wipeKey(key), wipeSum(sum), wipeQuotient(quotient);
    ToFr(h1, sum);
    ToFr(ks, key);
    Fr::Add(sum, sum, key);
    // t1 = 0 has no inverse (x^(N - 2) would give 0): the one branch, on a condition the caller reports.
    if (SM9Public(sum.IsZeroMask()) != 0) {
        return false;
    }
    quotient = sum.Inverse();
    Fr::Mul(quotient, quotient, key);
    t1 = sum.ToBig();
    t2 = quotient.ToBig();
    return true;
}

bool SM9UserKeyScalarsOfThree(const Big (&h1)[3], const Fr& ks, Fr (&t2)[3]) {
    Fr t1[3], prefix, inverse, quotient;
    const WipeFrOnExit wipeT10(t1[0]), wipeT11(t1[1]), wipeT12(t1[2]), wipePrefix(prefix), wipeInverse(inverse),
        wipeQuotient(quotient);
    for (int i = 0; i < 3; ++i) {
        ToFr(h1[i], t1[i]);
        Fr::Add(t1[i], t1[i], ks);
    }
    // The product is 0 exactly when one of the t1 is: the one branch, on a condition the caller reports.
    Fr::Mul(prefix, t1[0], t1[1]);
    Fr::Mul(inverse, prefix, t1[2]);
    if (SM9Public(inverse.IsZeroMask()) != 0) {
        return false;
    }
    inverse = inverse.Inverse(); // (t1[0] t1[1] t1[2])^-1
    Fr::Mul(quotient, inverse, prefix); // t1[2]^-1
    Fr::Mul(t2[2], quotient, ks);
    Fr::Mul(inverse, inverse, t1[2]);  // (t1[0] t1[1])^-1
    Fr::Mul(quotient, inverse, t1[0]); // t1[1]^-1
    Fr::Mul(t2[1], quotient, ks);
    Fr::Mul(quotient, inverse, t1[1]); // t1[0]^-1
    Fr::Mul(t2[0], quotient, ks);
    return true;
}

bool SM9SignatureScalar(const Fr& r, const Big& h, Fr& l) {
    Fr difference, hash;
    const WipeFrOnExit wipeDifference(difference), wipeHash(hash);
    ToFr(h, hash);
    Fr::Sub(difference, r, hash);
    // l = 0 makes the signer draw another r: public, as the retry is (probability 1/N).
    if (SM9Public(difference.IsZeroMask()) != 0) {
        return false;
    }
    l = difference;
    return true;
}

Fr SM9ScalarProduct(const Fr& a, const Big& b) {
    Fr y;
    const WipeFrOnExit wipeY(y);
    ToFr(b, y);
    Fr product;
    Fr::Mul(product, a, y);
    return product;
}

} // namespace quorvane
