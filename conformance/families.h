// SPDX-License-Identifier: Apache-2.0
#pragma once
// The files of the suite, one per operation family; each draws what it needs from the suite's random stream
// in a fixed order, so the same seed gives the same files.
#include <vector>

#include "conformance/suite_file.h"
#include "conformance/suite_values.h"

namespace quorvane::conformance {

SuiteFile UserKeyFile(SuiteRandom& random);
SuiteFile SignatureFile(SuiteRandom& random);
// The standard's C3 = SM3(C2 || K2), or the HMAC-SM3 profile's C3 = HMAC-SM3(K2, C2).
SuiteFile EncryptionFile(SuiteRandom& random, bool hmac);
SuiteFile EncapsulationFile(SuiteRandom& random);
SuiteFile ExchangeFile(SuiteRandom& random);
SuiteFile HashFile(SuiteRandom& random);

// The inputs of the standard's examples (the published results follow from them).
struct StandardInputs {
    Bytes signMsk, signId, signMsg, signR;
    Bytes encMsk, encId, encMsg, encR, kemR;
    Bytes kxMsk, kxIdA, kxIdB, kxRA, kxRB;
    int kxKlen;
    Bytes signW; // w = g^r of the signature example, the pairing value H2 hashes
};
const StandardInputs& Standard();

// Identities that reach the corners of H1's input (SM3 blocks of 64 bytes: the input is 0x01 || ID || hid || a
// 4-byte counter, so IDs of 48 to 50 bytes and of 112 to 114 bytes end a block around its length field), with
// a name for the comment.
struct NamedBytes {
    std::string name;
    Bytes bytes;
};
std::vector<NamedBytes> CornerIdentities();
// Messages of 0, 1, 15, 16, 17, 31, 32, 33 and 64 bytes and one large one.
std::vector<NamedBytes> CornerMessages(SuiteRandom& random);

// A master key drawn from `random`, drawn again until the first byte of its Ppub-e or Ppub-s (`ppub`) is zero.
MasterKey MasterKeyWithZeroFirstByte(SuiteRandom& random, Bytes MasterKey::*ppub);

// The recipient of the encryption and encapsulation groups: a master key, an identity and its de (hid 03).
struct Recipient {
    MasterKey mk;
    Bytes id, de03;
};
Recipient RecipientOf(const MasterKey& mk, const Bytes& id);
// The first recipient under `mk` of the identities "leading-zero-0", "leading-zero-1", ... whose de starts
// with a zero byte.
Recipient RecipientWithZeroFirstByte(const MasterKey& mk);

// The G1 point `point` (x || y) in the forms every input check must refuse, in this order, each named after
// `name` ("C1"): at infinity, off the curve, x = q, and x + q in place of x, y + q in place of y (where the sum
// still fits in 32 bytes). The last two carry `plusQFlags`.
struct RefusedPoint {
    std::string what;
    std::vector<std::string> flags;
    Bytes point;
};
std::vector<RefusedPoint> RefusedG1Points(const std::string& name, const Bytes& point,
                                          const std::vector<std::string>& plusQFlags = {"CoordinateOutOfRange"});

} // namespace quorvane::conformance
