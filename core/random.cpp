// SPDX-License-Identifier: Apache-2.0
#include "core/random.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <sys/random.h>
#include <vector>

#include "base/declassify.h"
#include "base/error.h"
#include "base/wipe.h"

namespace quorvane {

namespace {

// Fills `length` bytes from the operating system's CSPRNG; false when it does not answer.
bool FillFromSystem(std::uint8_t* out, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = getrandom(out + done, length - done, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

bool SM9SystemRandom::Ready() {
    std::uint8_t probe[16];
    const bool ok = FillFromSystem(probe, sizeof probe);
    SecureWipe(probe, sizeof probe);
    return ok;
}

// Rejection sampling: draw as many bits as n has and keep the first draw below n. Each draw succeeds with
// probability above 1/2, so the loop ends quickly, and every value of [0, n - 1] is equally likely.
Big SM9SystemRandom::Below(const Big& n) {
    if (n.Sign() <= 0) {
        throw SM9Failure("random bound must be positive");
    }
    const int bits = n.Bits();
    const std::size_t length = static_cast<std::size_t>(bits + 7) / 8;
    const auto topMask = static_cast<std::uint8_t>(0xFFu >> (8 * length - static_cast<std::size_t>(bits)));
    std::vector<std::uint8_t> bytes(length);
    for (;;) {
        if (!FillFromSystem(bytes.data(), length)) {
            SecureWipe(bytes.data(), bytes.size());
            throw SM9Failure("the operating system's random source failed");
        }
        bytes[0] &= topMask;
        Big candidate = Big::FromBytes(bytes.data(), length);
        if (candidate < n) {
            SecureWipe(bytes.data(), bytes.size());
            return candidate;
        }
    }
}

Fr SM9SystemRandom::BelowN() {
    std::uint8_t bytes[Fr::kBytes];
    std::uint64_t limbs[4];
    for (;;) {
        if (!FillFromSystem(bytes, sizeof bytes)) {
            SecureWipe(bytes);
            throw SM9Failure("the operating system's random source failed");
        }
        Fr::LimbsFromBytes(bytes, limbs);
        if (SM9Public(Fr::BelowModulusMask(limbs)) != 0) {
            const Fr value = Fr::FromPlainLimbs(limbs);
            SecureWipe(bytes);
            SecureWipe(limbs);
            return value;
        }
    }
}

__attribute__((weak)) SM9RandomSource& SM9ProcessRandomSource() {
    // The system source holds no state: one object serves every thread.
    static SM9SystemRandom source;
    return source;
}

} // namespace quorvane
