// SPDX-License-Identifier: Apache-2.0
#pragma once
// User key extraction (GM/T 0044-2016 part 5, §6.2 and §7.2): the three private
// keys of one identity from the master private key ks. For each hid, h1 = H1(ID
// || hid, N), t1 = (h1 + ks) mod N, t2 = ks * t1^-1 mod N:
//   hid 01  ds   = [t2]P1   signing
//   hid 02  de02 = [t2]P2   key exchange
//   hid 03  de03 = [t2]P2   encryption and key encapsulation
// When t1 = 0 (mod N) for some hid the standard asks for a new master key; the
// extraction then fails.
#include <cstdint>

#include "arith/big.h"
#include "core/context.h"
#include "objects/curve_params.h"
#include "objects/sm9_objects.h"
#include "schemes/scheme_steps.h"

namespace quorvane {

// h1 = H1(ID || hid, N) (its trace lines included), t1 = (h1 + ks) mod N,
// t2 = ks * t1^-1 mod N, in constant time (core/scalar.h). False when t1 = 0;
// t1 and t2 are then unset. t1 and t2 are secret.
[[nodiscard]] bool SM9UserKeyExponents(const SM9Context& ctx, const std::uint8_t* id, int idLen, std::uint8_t hid, const Big& N, const Big& ks,
                                       Big& h1, Big& t1, Big& t2);

// The body, over the prepared generators P1 and P2 (scheme_steps.h), for ks in [1, N - 1] held in Fr: the
// three H1 values (their trace lines included), the three t2 with one inverse for the three, and ds = [t2]P1,
// de02 and de03 = [t2]P2, all on the fixed limbs in constant time. Returns 1; 0 when t1 = 0 (mod N) for one of
// the three hids (sk is then left unchanged).
[[nodiscard]] int SM9ExtractUserKeyWith(const SM9Context& ctx, const SM9PreparedG1& p1, const SM9PreparedG2& p2,
                                        const Fr& ks, const std::uint8_t* id, int idLen, SM9ProxySK_SW& sk);
// The same for the master key object: 0 also when its ks is not in [1, N - 1]. Its ks is a Big, whose length
// GMP made from the value.
[[nodiscard]] int SM9ExtractUserKeyWith(const SM9Context& ctx, const SM9PreparedG1& p1, const SM9PreparedG2& p2,
                                        const SM9ProxyMSK_SW& msk, const std::uint8_t* id, int idLen,
                                        SM9ProxySK_SW& sk);

// Fills sk with ds, de02 and de03 of the identity (idLen bytes, used as they
// are; an empty identity is allowed), as SM9ExtractUserKeyWith on P1 and P2.
// Writes only the trace lines of H1.
[[nodiscard]] int SM9ExtractUserKey(const SM9Context& ctx, const std::uint8_t* id, int idLen, const SM9CurveParams_SW& params,
                                    const SM9ProxyMSK_SW& msk, SM9ProxySK_SW& sk);
// The same for ks in [1, N - 1] held in Fr (as the entry points read it from its bytes).
[[nodiscard]] int SM9ExtractUserKey(const SM9Context& ctx, const std::uint8_t* id, int idLen, const Fr& ks,
                                    SM9ProxySK_SW& sk);

} // namespace quorvane
