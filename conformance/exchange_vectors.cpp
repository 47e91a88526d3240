// SPDX-License-Identifier: Apache-2.0
// sm9_key_exchange_test.json: the second pass of the key exchange, each group one party (initiator A or
// responder B) with its hid 02 key. A test gives this party's r, both R values, and expects the shared key,
// the 0x82 confirmation value (S1 for A, SB for B) and the 0x83 value (SA for A, S2 for B); peerConfirmation
// is the value the peer sent (SB to A, SA to B), which must equal this party's own (S1, S2).
#include "conformance/families.h"

namespace quorvane::conformance {

namespace {

const char* RoleName(int role) {
    return role == 0 ? "initiator" : "responder";
}

void AddNotes(SuiteFile& f) {
    f.Note("StandardExample", kBasicCase, "The key exchange example of GM/T 0044-2016 (Alice and Bob, 16 bytes).");
    f.Note("Valid", kBasicCase, "An exchange made by the standard's algorithm.");
    f.Note("KeyLength", kEdgeCase, "A shared key of 1, 32 or 4000 bytes (the KDF's counter past one block).");
    f.Note("IdentityCorner", kEdgeCase, "An identity that is empty, non-ASCII UTF-8 or long.");
    f.Note("EdgeR", kEdgeCase, "An r of 1 or N - 1.");
    f.Note("LeadingZero", kEdgeCase, "A key or an R whose first byte is zero.");
    f.Note("PointAtInfinity", kMissingCheck,
           "The peer's R at infinity: the pairing values become 1 and the key follows from public values; it must "
           "be refused.");
    f.Note("PointNotOnCurve", kMissingCheck, "The peer's R is not on the curve: it must be checked first.");
    f.Note("CoordinateOutOfRange", kInvalidEncoding, "A coordinate of the peer's R is q or above.");
    f.Note("ModifiedExchangeValue", kModifiedCiphertext,
           "The peer's or this party's R replaced by another point: the shared key and the confirmations differ "
           "from the expected ones.");
    f.Note("WrongConfirmation", kMissingCheck,
           "The peer's confirmation value changed: it must not match this party's own, and the exchange fails.");
    f.Note("WrongIdentity", kMissingCheck, "The peer's identity changed: the key differs.");
    f.Note("RangeCheck", kMissingCheck, "This party's r is 0 or N: no exchange value; it must be refused.");
}

Json Inputs(const Bytes& r, const Bytes& ra, const Bytes& rb, const Bytes& sk, const Bytes& s82, const Bytes& s83,
            const Bytes& peer) {
    return Json{{"r", Hex(r)},     {"ra", Hex(ra)},   {"rb", Hex(rb)},
                {"sk", Hex(sk)},   {"s82", Hex(s82)}, {"s83", Hex(s83)},
                {"peerConfirmation", Hex(peer)}};
}

struct Base {
    std::string what;
    std::vector<std::string> flags;
    MasterKey mk;
    Bytes ida, idb;
    int klen;
    Bytes rA, rB;
    bool mutate;
};

void AddBase(SuiteFile& f, const Base& b) {
    const UserKeys keyA = *DeriveUserKeys(b.mk.msk, b.ida);
    const UserKeys keyB = *DeriveUserKeys(b.mk.msk, b.idb);
    const Bytes RA = ExchangePoint(b.rA, b.mk, b.idb);
    const Bytes RB = ExchangePoint(b.rB, b.mk, b.ida);
    const ExchangeResult a = *Exchange(0, b.mk, keyA.de02, b.ida, b.idb, b.klen, b.rA, RA, RB);
    const ExchangeResult bb = *Exchange(1, b.mk, keyB.de02, b.ida, b.idb, b.klen, b.rB, RA, RB);
    for (const int role : {0, 1}) {
        const bool initiator = role == 0;
        const ExchangeResult& own = initiator ? a : bb;
        const Bytes& peerValue = initiator ? bb.s82 : a.s83; // SB to A, SA to B
        const Bytes& r = initiator ? b.rA : b.rB;
        const std::size_t g = f.Group(Json{{"type", "Sm9KeyExchange"},
                                           {"role", RoleName(role)},
                                           {"ppube", Hex(b.mk.ppube)},
                                           {"ida", Hex(b.ida)},
                                           {"idb", Hex(b.idb)},
                                           {"klen", b.klen},
                                           {"de", Hex(initiator ? keyA.de02 : keyB.de02)}});
        const std::string suffix = std::string(" (") + RoleName(role) + ", " + b.what + ")";
        f.Add(g, "a valid exchange" + suffix, b.flags, Inputs(r, RA, RB, own.sk, own.s82, own.s83, peerValue), "valid");
        if (!b.mutate) {
            continue;
        }
        auto withPeer = [&](const std::string& what, std::vector<std::string> flags, const Bytes& peerR) {
            f.Add(g, what + suffix, flags,
                  Inputs(r, initiator ? RA : peerR, initiator ? peerR : RB, own.sk, own.s82, own.s83, peerValue),
                  "invalid");
        };
        const Bytes& peerR = initiator ? RB : RA;
        const Bytes& ownR = initiator ? RA : RB;
        for (const RefusedPoint& p : RefusedG1Points("the peer's R", peerR)) {
            withPeer(p.what, p.flags, p.point);
        }
        withPeer("-R in place of the peer's R", {"ModifiedExchangeValue"}, NegateG1(peerR));
        withPeer("P1 in place of the peer's R", {"ModifiedExchangeValue"}, GeneratorP1());
        const Bytes ownNegated = NegateG1(ownR);
        f.Add(g, "-R in place of this party's R" + suffix, {"ModifiedExchangeValue"},
              Inputs(r, initiator ? ownNegated : RA, initiator ? RB : ownNegated, own.sk, own.s82, own.s83, peerValue),
              "invalid");
        f.Add(g, "the peer's confirmation value with its last bit changed" + suffix, {"WrongConfirmation"},
              Inputs(r, RA, RB, own.sk, own.s82, own.s83, FlipBit(peerValue, 31, 0)), "invalid");
        f.Add(g, "the initiator's 0x83 value in place of the peer's confirmation" + suffix, {"WrongConfirmation"},
              Inputs(r, RA, RB, own.sk, own.s82, own.s83, initiator ? a.s83 : bb.s82), "invalid");
        for (const auto& [name, bad] : std::vector<std::pair<std::string, Bytes>>{{"r = 0", Number(0)},
                                                                                   {"r = N", OrderN()}}) {
            f.Add(g, "this party's " + name + suffix, {"RangeCheck"},
                  Inputs(bad, RA, RB, own.sk, own.s82, own.s83, peerValue), "invalid");
        }
    }
}

} // namespace

SuiteFile ExchangeFile(SuiteRandom& random) {
    SuiteFile f("sm9_key_exchange_test.json", "SM9-KX",
                {"The key exchange of SM9 (GM/T 0044-2016 part 3) on the 256-bit BN curve, second pass, in either "
                 "role: r is 32 bytes, ra and rb are R_A and R_B (64 bytes each), sk is klen bytes, s82 and s83 the "
                 "confirmation values of hash prefix 0x82 and 0x83. Every value is hexadecimal."});
    AddNotes(f);
    const StandardInputs& std = Standard();
    const MasterKey standardKey = MakeMasterKey(std.kxMsk);
    const MasterKey seeded = MakeMasterKey(random.Scalar());
    const Bytes alice = Text("alice@example.org"), bob = Text("bob@example.org");
    std::vector<Base> bases;
    bases.push_back({"the standard's example", {"StandardExample"}, standardKey, std.kxIdA, std.kxIdB, std.kxKlen,
                     std.kxRA, std.kxRB, true});
    for (const int klen : {1, 32, 4000}) {
        bases.push_back({"a " + std::to_string(klen) + "-byte key", {"KeyLength"}, seeded, alice, bob, klen,
                         random.Scalar(), random.Scalar(), klen != 4000});
    }
    for (const NamedBytes& id : CornerIdentities()) {
        if (id.bytes.empty() || id.bytes.size() == 1000 || id.name.find("UTF-8") != std::string::npos) {
            bases.push_back({id.name + " for A", {"IdentityCorner"}, seeded, id.bytes, bob, 16, random.Scalar(),
                             random.Scalar(), id.bytes.size() != 1000});
        }
    }
    bases.push_back({"r_A = 1 and r_B = N - 1", {"EdgeR"}, seeded, alice, bob, 16, Number(1),
                     Minus(OrderN(), Number(1)), true});
    for (int i = 0;; ++i) {
        const Bytes id = Text("leading-zero-" + std::to_string(i));
        if (DeriveUserKeys(seeded.msk, id)->de02[0] == 0) {
            bases.push_back({"A's de with a zero first byte", {"LeadingZero"}, seeded, id, bob, 16, random.Scalar(),
                             random.Scalar(), true});
            break;
        }
    }
    for (int i = 0; i < 2; ++i) {
        bases.push_back({"random values", {"Valid"}, seeded, alice, bob, 16 + static_cast<int>(random.Below(48)),
                         random.Scalar(), random.Scalar(), true});
    }
    for (const Base& b : bases) {
        AddBase(f, b);
    }
    return f;
}

} // namespace quorvane::conformance
