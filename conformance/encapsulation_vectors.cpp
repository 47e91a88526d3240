// SPDX-License-Identifier: Apache-2.0
// sm9_encapsulation_test.json: decapsulation of C (a G1 point) into a 32-byte key, each group one recipient
// (with which a checker has the implementation encapsulate keys for quorvane to decapsulate). Decapsulation
// has no integrity value: a changed C that is still a point gives another key, so an invalid case passes when
// the implementation refuses it or returns a key other than the test's.
#include "conformance/families.h"

namespace quorvane::conformance {

namespace {

void AddNotes(SuiteFile& f) {
    f.Note("StandardExample", kBasicCase, "The key encapsulation example of GM/T 0044-2016 (identity Bob).");
    f.Note("Valid", kBasicCase, "An encapsulation made by the standard's algorithm.");
    f.Note("IdentityCorner", kEdgeCase, "An identity that is empty, short, non-ASCII UTF-8, ends an SM3 block of "
                                        "H1's input or is long, hashed as its bytes.");
    f.Note("EdgeR", kEdgeCase, "An encapsulation made with r = 1, 2, N - 2 or N - 1.");
    f.Note("LeadingZero", kEdgeCase, "Ppub-e, de or C whose first byte is zero.");
    f.Note("PointAtInfinity", kMissingCheck,
           "C at infinity: w' = 1 whatever the key, so anyone would know the key; it must be refused.");
    f.Note("PointNotOnCurve", kMissingCheck, "C is not on the curve: it must be checked before the pairing.");
    f.Note("CoordinateOutOfRange", kInvalidEncoding, "A coordinate of C is q or above.");
    f.Note("ModifiedEncapsulation", kModifiedCiphertext,
           "C replaced by another point (-C, P1): the key that comes out is not the sender's.");
    f.Note("WrongIdentity", kMissingCheck,
           "Decapsulation under another identity: the identity is part of the KDF's input, so the key differs.");
}

Json GroupKeys(const Recipient& r) {
    return Json{{"type", "Sm9Decapsulate"},
                {"ppube", Hex(r.mk.ppube)},
                {"recipientId", Hex(r.id)},
                {"de", Hex(r.de03)},
                {"klen", 32}};
}

Json Inputs(const Bytes& id, const Bytes& enc, const Bytes& key) {
    return Json{{"id", Hex(id)}, {"enc", Hex(enc)}, {"key", Hex(key)}};
}

} // namespace

SuiteFile EncapsulationFile(SuiteRandom& random) {
    SuiteFile f("sm9_encapsulation_test.json", "SM9-KEM",
                {"Key decapsulation of SM9 (GM/T 0044-2016 part 4) on the 256-bit BN curve: enc is C (64 bytes), key "
                 "the 32 bytes of K. Every value is hexadecimal."});
    AddNotes(f);
    const StandardInputs& std = Standard();
    const MasterKey seeded = MakeMasterKey(random.Scalar());
    const MasterKey zeroPpube = MasterKeyWithZeroFirstByte(random, &MasterKey::ppube);
    struct Base {
        std::string what;
        std::vector<std::string> flags;
        Recipient recipient;
        Bytes r;
    };
    std::vector<Base> bases;
    bases.push_back({"the standard's example", {"StandardExample"}, RecipientOf(MakeMasterKey(std.encMsk), std.encId),
                     std.kemR});
    for (const NamedBytes& id : CornerIdentities()) {
        bases.push_back({id.name, {"IdentityCorner"}, RecipientOf(seeded, id.bytes), random.Scalar()});
    }
    const Recipient plain = RecipientOf(seeded, Text("recipient@example.org"));
    for (const auto& [name, r] : std::vector<std::pair<std::string, Bytes>>{
             {"r = 1", Number(1)}, {"r = 2", Number(2)}, {"r = N - 2", Minus(OrderN(), Number(2))},
             {"r = N - 1", Minus(OrderN(), Number(1))}}) {
        bases.push_back({name, {"EdgeR"}, plain, r});
    }
    bases.push_back({"Ppub-e with a zero first byte", {"LeadingZero"},
                     RecipientOf(zeroPpube, Text("recipient@example.org")), random.Scalar()});
    bases.push_back({"de with a zero first byte", {"LeadingZero"}, RecipientWithZeroFirstByte(seeded), random.Scalar()});
    for (;;) {
        const Bytes r = random.Scalar();
        if (WrapWithR(r, plain.mk, plain.id)->enc[0] == 0) {
            bases.push_back({"C with a zero first byte", {"LeadingZero"}, plain, r});
            break;
        }
    }
    for (int i = 0; i < 6; ++i) {
        bases.push_back({"a random identity", {"Valid"}, RecipientOf(seeded, random.Next(1 + random.Below(64))),
                         random.Scalar()});
    }

    for (const Base& b : bases) {
        const Recipient& rc = b.recipient;
        const std::size_t g = f.Group(GroupKeys(rc));
        const auto wrapped = WrapWithR(b.r, rc.mk, rc.id);
        const Bytes& C = wrapped->enc;
        const Bytes& K = wrapped->key;
        auto add = [&](const std::string& what, std::vector<std::string> flags, const Bytes& enc,
                       const std::string& result = "invalid", const Bytes* id = nullptr) {
            f.Add(g, what + " (" + b.what + ")", flags, Inputs(id ? *id : rc.id, enc, K), result);
        };
        add("a valid encapsulation", b.flags, C, "valid");
        for (const RefusedPoint& p : RefusedG1Points("C", C)) {
            add(p.what, p.flags, p.point);
        }
        add("-C in place of C", {"ModifiedEncapsulation"}, NegateG1(C));
        add("C = P1", {"ModifiedEncapsulation"}, GeneratorP1());
        const Bytes otherId = rc.id.empty() ? Bytes{'A'} : FlipBit(rc.id, rc.id.size() - 1, 0);
        const Bytes otherRecipient = rc.id.empty() ? Bytes{'B'} : FlipBit(rc.id, 0, 1);
        add("C made for another identity", {"ModifiedEncapsulation"}, WrapWithR(b.r, rc.mk, otherRecipient)->enc);
        add("decapsulated under another identity", {"WrongIdentity"}, C, "invalid", &otherId);
    }
    return f;
}

} // namespace quorvane::conformance
