// SPDX-License-Identifier: Apache-2.0
// Big over GMP's mpz_t, kept in opaque storage so that only arith/ sees <gmp.h>.
#include "arith/big.h"

#include <gmp.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "base/error.h"
#include "base/wipe.h"

namespace quorvane {

// Big::m_storage is 16 bytes aligned like a pointer.
static_assert(sizeof(__mpz_struct) <= 16, "mpz_t must fit Big's storage");
static_assert(alignof(__mpz_struct) <= alignof(void*), "mpz_t must not need more than pointer alignment");

namespace {

mpz_ptr Z(Big& b) {
    return static_cast<mpz_ptr>(b.RawMpz());
}
mpz_srcptr Z(const Big& b) {
    return static_cast<mpz_srcptr>(b.RawMpz());
}

// Zeroes every allocated limb of z (not only the used ones), so that nothing of the value survives the
// release of its memory.
void WipeLimbs(mpz_ptr z) {
    if (z->_mp_alloc > 0 && z->_mp_d != nullptr) {
        SecureWipe(z->_mp_d, static_cast<std::size_t>(z->_mp_alloc) * sizeof(mp_limb_t));
    }
}

void WipeAndClear(mpz_ptr z) {
    WipeLimbs(z);
    mpz_clear(z);
}

// Computes op into fresh limbs of the given capacity and makes them z's, wiping z's old limbs. Computed in
// place, a number that grows (or a product, whose output is also an input) would be moved to new limbs by
// GMP and its old limbs released as they stand.
template <typename Op> void IntoFresh(mpz_ptr z, std::size_t limbs, Op op) {
    __mpz_struct fresh;
    mpz_init2(&fresh, static_cast<mp_bitcnt_t>(std::max<std::size_t>(limbs, 1)) * GMP_NUMB_BITS);
    op(&fresh);
    WipeAndClear(z);
    *z = fresh;
}

void RequireNonZero(mpz_srcptr n) {
    if (mpz_sgn(n) == 0) {
        throw SM9Failure("division by zero");
    }
}

// The number of limbs without the zero limbs at the top: the place of the highest non-zero limb plus one,
// found with no branch on the limbs.
mp_size_t NormalisedLength(const mp_limb_t* limbs, std::size_t count) {
    std::uint64_t n = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t nonZero = 0 - ((limbs[i] | (0 - limbs[i])) >> 63);
        asm("" : "+r"(nonZero));
        n = (n & ~nonZero) | ((i + 1) & nonZero);
    }
    return static_cast<mp_size_t>(n);
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

Big::Big() {
    mpz_init(Z(*this));
}

Big::Big(long value) {
    mpz_init_set_si(Z(*this), value);
}

Big::Big(const Big& other) {
    mpz_init_set(Z(*this), Z(other));
}

Big::Big(Big&& other) noexcept {
    // Takes over the limbs; the source is left as a valid zero.
    std::memcpy(m_storage, other.m_storage, sizeof(__mpz_struct));
    mpz_init(Z(other));
}

Big& Big::operator=(const Big& other) {
    if (this == &other) {
        return *this;
    }
    mpz_ptr z = Z(*this);
    if (static_cast<std::size_t>(z->_mp_alloc) < mpz_size(Z(other))) {
        // mpz_set would reallocate and release the old limbs unwiped: build the copy in fresh storage.
        __mpz_struct fresh;
        mpz_init_set(&fresh, Z(other));
        WipeAndClear(z);
        *z = fresh;
    } else {
        mpz_set(z, Z(other));
        // Wipe the limbs above the new value, left over from the old one.
        const std::size_t used = mpz_size(z);
        SecureWipe(z->_mp_d + used, (static_cast<std::size_t>(z->_mp_alloc) - used) * sizeof(mp_limb_t));
    }
    return *this;
}

Big& Big::operator=(Big&& other) noexcept {
    if (this != &other) {
        WipeAndClear(Z(*this));
        std::memcpy(m_storage, other.m_storage, sizeof(__mpz_struct));
        mpz_init(Z(other));
    }
    return *this;
}

Big::~Big() {
    WipeAndClear(Z(*this));
}

bool Big::FromHex(std::string_view text, Big& out) {
    std::size_t start = 0;
    if (!text.empty() && text[0] == '-') {
        start = 1;
    }
    if (text.size() == start) {
        return false;
    }
    for (std::size_t i = start; i < text.size(); ++i) {
        if (!IsHexDigit(text[i])) {
            return false;
        }
    }
    std::string digits(text.substr(start));
    Big value;
    if (mpz_set_str(Z(value), digits.c_str(), 16) != 0) {
        return false;
    }
    if (start == 1) {
        mpz_neg(Z(value), Z(value));
    }
    out = std::move(value);
    // The copy of the digits may be secret text.
    SecureWipe(digits.data(), digits.size());
    return true;
}

// As many limbs as the length calls for, whatever the value: mpz_import would allocate and loop by the
// length of the value without its leading zeros, which for a key is secret.
Big Big::FromBytes(const std::uint8_t* data, std::size_t length) {
    Big value;
    if (length == 0) {
        return value;
    }
    const std::size_t count = (length + 7) / 8;
    mp_limb_t* limbs = mpz_limbs_write(Z(value), static_cast<mp_size_t>(count));
    std::fill(limbs, limbs + count, 0);
    for (std::size_t i = 0; i < length; ++i) {
        limbs[i / 8] |= static_cast<mp_limb_t>(data[length - 1 - i]) << (8 * (i % 8));
    }
    // The length is already normalised, so mpz_limbs_finish looks at one limb.
    mpz_limbs_finish(Z(value), NormalisedLength(limbs, count));
    return value;
}

std::string Big::ToHex() const {
    mpz_srcptr z = Z(*this);
    // mpz_sizeinbase may exceed the true digit count by one; allow for the sign and the terminator.
    std::string text(mpz_sizeinbase(z, 16) + 2, '\0');
    mpz_get_str(text.data(), -16, z);
    text.resize(std::strlen(text.c_str()));
    return text;
}

bool Big::ToBytes(std::uint8_t* out, std::size_t length) const {
    const std::size_t needed = ByteLength();
    if (needed > length) {
        return false;
    }
    if (length > needed) {
        std::memset(out, 0, length - needed);
    }
    if (needed > 0) {
        std::size_t written = 0;
        mpz_export(out + (length - needed), &written, 1, 1, 1, 0, Z(*this));
    }
    return true;
}

std::size_t Big::ByteLength() const {
    return (static_cast<std::size_t>(Bits()) + 7) / 8;
}

int Big::Bits() const {
    mpz_srcptr z = Z(*this);
    if (mpz_sgn(z) == 0) {
        return 0;
    }
    return static_cast<int>(mpz_sizeinbase(z, 2));
}

bool Big::Bit(int i) const {
    if (i < 0) {
        return false;
    }
    // mpz_getlimbn reads the magnitude, whatever the sign.
    const mp_limb_t limb = mpz_getlimbn(Z(*this), i / GMP_NUMB_BITS);
    return ((limb >> (i % GMP_NUMB_BITS)) & 1) != 0;
}

int Big::Sign() const {
    return mpz_sgn(Z(*this));
}

std::int64_t Big::ToInt64() const {
    return static_cast<std::int64_t>(mpz_get_si(Z(*this)));
}

// mpz_getlimbn branches on whether each limb lies below the length, and so on the length of the value: here
// limb i is read where it exists and limb 0 in its place where not (a read inside the same four limbs), then
// masked, with no branch but on the value 0, whose limbs GMP need not allocate.
void Big::ToLimbs4(std::uint64_t out[4]) const {
    ToLimbs(out, 4);
}

bool Big::FitsLimbs4() const {
    return mpz_size(Z(*this)) <= 4;
}

// mpz_getlimbn branches on whether each limb lies below the length, and so on the length of the value: here
// limb i is read where it exists and limb 0 in its place where not, then masked, with no branch but on the
// value 0, whose limbs GMP need not allocate.
void Big::ToLimbs(std::uint64_t* out, std::size_t count) const {
    static_assert(GMP_NUMB_BITS == 64, "the fixed limbs are 64-bit GMP limbs");
    mpz_srcptr z = Z(*this);
    const std::size_t size = mpz_size(z);
    if (size == 0) {
        std::fill(out, out + count, 0);
        return;
    }
    const mp_limb_t* limbs = mpz_limbs_read(z);
    for (std::size_t i = 0; i < count; ++i) {
        // All ones when limb i exists: the borrow of i - size.
        std::uint64_t inside = 0 - ((static_cast<std::uint64_t>(i) - size) >> 63);
        asm("" : "+r"(inside));
        out[i] = limbs[i & inside] & inside;
    }
}

Big Big::FromLimbs4(const std::uint64_t in[4]) {
    Big value;
    mp_limb_t* limbs = mpz_limbs_write(Z(value), 4);
    for (int i = 0; i < 4; ++i) {
        limbs[i] = in[i];
    }
    mpz_limbs_finish(Z(value), NormalisedLength(limbs, 4));
    return value;
}

Big& Big::operator+=(const Big& o) {
    mpz_ptr z = Z(*this);
    IntoFresh(z, std::max(mpz_size(z), mpz_size(Z(o))) + 1, [&](mpz_ptr r) { mpz_add(r, z, Z(o)); });
    return *this;
}

Big& Big::operator-=(const Big& o) {
    mpz_ptr z = Z(*this);
    IntoFresh(z, std::max(mpz_size(z), mpz_size(Z(o))) + 1, [&](mpz_ptr r) { mpz_sub(r, z, Z(o)); });
    return *this;
}

Big& Big::operator*=(const Big& o) {
    mpz_ptr z = Z(*this);
    IntoFresh(z, mpz_size(z) + mpz_size(Z(o)), [&](mpz_ptr r) { mpz_mul(r, z, Z(o)); });
    return *this;
}

Big& Big::operator/=(const Big& o) {
    RequireNonZero(Z(o));
    mpz_tdiv_q(Z(*this), Z(*this), Z(o));
    return *this;
}

Big& Big::operator%=(const Big& o) {
    RequireNonZero(Z(o));
    mpz_tdiv_r(Z(*this), Z(*this), Z(o));
    return *this;
}

Big Big::operator-() const {
    Big r(*this);
    mpz_neg(Z(r), Z(r));
    return r;
}

int Big::Compare(const Big& a, const Big& b) {
    const int c = mpz_cmp(Z(a), Z(b));
    return (c > 0) - (c < 0);
}

Big Big::Mod(const Big& a, const Big& n) {
    if (mpz_sgn(Z(n)) <= 0) {
        throw SM9Failure("modulus must be positive");
    }
    Big r;
    mpz_mod(Z(r), Z(a), Z(n));
    return r;
}

Big Big::Pow(const Big& a, unsigned long e) {
    Big r;
    mpz_pow_ui(Z(r), Z(a), e);
    return r;
}

Big Big::PowMod(const Big& a, const Big& e, const Big& n) {
    if (mpz_sgn(Z(n)) <= 0 || mpz_sgn(Z(e)) < 0) {
        throw SM9Failure("PowMod needs e >= 0 and n > 0");
    }
    Big r;
    mpz_powm(Z(r), Z(a), Z(e), Z(n));
    return r;
}

bool Big::InverseMod(const Big& a, const Big& n, Big& out) {
    if (mpz_sgn(Z(n)) == 0) {
        return false;
    }
    Big r;
    if (mpz_invert(Z(r), Z(a), Z(n)) == 0) {
        return false;
    }
    out = std::move(r);
    return true;
}

} // namespace quorvane
