// SPDX-License-Identifier: Apache-2.0
#pragma once
// The SM9 digital signature of GM/T 0044-2016 (part 2) with the signing key ds (hid 01)
// and the signature master public key Ppub-s.
#include <cstdint>

#include "core/hash_to_range.h"
#include "objects/curve_params.h"
#include "objects/sm9_objects.h"
#include "schemes/scheme_steps.h"

namespace quorvane {

// The bodies, over prepared inputs (scheme_steps.h): gs = e(P1, Ppub-s), and P2 for [h1]P2.

// Signs the message given in pieces to `message` with ds, storing h and S in `signature`. r is drawn from the
// context's source (again while l = 0). 1 on success; 0 when ds is the point at infinity.
[[nodiscard]] int SM9SignWith(const SM9Context& ctx, const SM9PreparedGt& gs, const ECn& ds,
                              const SM9H2Input& message, SM9ProxySGN_SW& signature);

// Checks `signature` on `message` against the signer's identity: w' = e(S, [h1]P2 + Ppub-s) gs^h and h2 = h,
// h compared as it stands (h + N is no valid signature), the message given in pieces to `message`. 1 when it is
// valid, 0 when it is not (also when the identity length is negative). Writes the steps' lines "P:", "tv",
// "u:", "w_:", "h2:", "h:", "h2-h:", "h-h2:" when `steps` is on.
[[nodiscard]] int SM9VerifyWith(const SM9Context& ctx, const SM9Steps& steps, const SM9PreparedGt& gs,
                                const SM9PreparedG2& p2, const ECn2& ppubs, const SM9ProxySGN_SW& signature,
                                const std::uint8_t* identity, int identityLength, const SM9H2Input& message);

// The per-call forms: they prepare gs with the pairing (writing "X:" and "g:") and call the bodies.

// Signs `message` with the signing key ds of `userKey`, storing h and S in `signature`.
// 1 on success; 0 when ds or Ppub-s is the point at infinity or the message length is negative.
[[nodiscard]] int SM9SignMessage(const SM9Context& ctx, const SM9ProxySK_SW& userKey, SM9ProxySGN_SW& signature,
                                 const SM9CurveParams_SW& params, const SM9ProxyMPK_SW& mpk,
                                 const std::uint8_t* message, int messageLength);
// The same with the message given in pieces to `message` (any length).
[[nodiscard]] int SM9SignMessage(const SM9Context& ctx, const SM9ProxySK_SW& userKey, SM9ProxySGN_SW& signature,
                                 const SM9CurveParams_SW& params, const SM9ProxyMPK_SW& mpk,
                                 const SM9H2Input& message);

// Checks `signature` on `message` against the signer's identity and Ppub-s. 1 when it is valid, 0 when it
// is not (also when Ppub-s is the point at infinity, or a length is negative).
[[nodiscard]] int SM9VerifySignature(const SM9Context& ctx, const SM9ProxySGN_SW& signature, const std::uint8_t* identity,
                                     const SM9CurveParams_SW& params, const SM9ProxyMPK_SW& mpk,
                                     const std::uint8_t* message, int messageLength, int identityLength);
// The same with the message given in pieces to `message` (any length).
[[nodiscard]] int SM9VerifySignature(const SM9Context& ctx, const SM9ProxySGN_SW& signature, const std::uint8_t* identity,
                                     const SM9CurveParams_SW& params, const SM9ProxyMPK_SW& mpk,
                                     const SM9H2Input& message, int identityLength);

} // namespace quorvane
