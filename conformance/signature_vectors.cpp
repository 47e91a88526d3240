// SPDX-License-Identifier: Apache-2.0
// sm9_signature_test.json: verification of signatures h || S in the raw form and in the DER form, each group
// one signer (Ppub-s, the identity and its signing key, with which a checker has the implementation sign the
// group's valid messages for quorvane to verify).
#include <functional>

#include "conformance/der_forms.h"
#include "conformance/families.h"

namespace quorvane::conformance {

namespace {

struct Signer {
    MasterKey mk;
    Bytes id, ds;
};

struct Base {
    std::string what;
    std::vector<std::string> flags;
    const Signer* signer;
    Bytes msg, r;
    bool mutate; // the invalid forms of this signature are added too
};

void AddNotes(SuiteFile& f) {
    f.Note("StandardExample", kBasicCase, "The signature example of GM/T 0044-2016 (identity Alice).");
    f.Note("Valid", kBasicCase, "A signature made with the signer's key by the standard's algorithm.");
    f.Note("MessageLength", kEdgeCase,
           "Messages of 0, 1, 15, 16, 17, 31, 32, 33 and 64 bytes and a large one: H2 hashes M || w, so these "
           "reach the ends of SM3 blocks.");
    f.Note("IdentityCorner", kEdgeCase,
           "Identities that are empty, one byte, contain zero bytes, are non-ASCII UTF-8, end an SM3 block of H1's "
           "input or are long: the identity is hashed as the bytes it is, with no terminator or text conversion.");
    f.Note("EdgeR", kEdgeCase, "A signature made with r = 1, 2, N - 2 or N - 1.");
    f.Note("LeadingZero", kEdgeCase,
           "A key or a signature value whose first byte is zero: fixed-width byte forms keep it (a number "
           "written without it is another byte string for H2 and for the encodings).");
    f.Note("HOutOfRange", kMissingCheck,
           "h is 0, N, h + N or 2^256 - 1: verification must refuse h outside [1, N - 1] before using it. g^(h + N) "
           "= g^h, so an implementation that reduces h modulo N accepts a second encoding of the signature.");
    f.Note("Malleability", kMalleability, "Another encoding of a valid signature that must not verify.");
    f.Note("ModifiedSignature", kModifiedSignature, "h or S of a valid signature changed.");
    f.Note("PointAtInfinity", kMissingCheck, "S is the point at infinity (all zero bytes): no signature.");
    f.Note("PointNotOnCurve", kMissingCheck,
           "S is not on the curve: verification must check it before the pairing (an invalid-curve point).");
    f.Note("CoordinateOutOfRange", kInvalidEncoding,
           "A coordinate of S is q or above (x + q or y + q names the same residue): the byte form of a field "
           "element is below q.");
    f.Note("WrongIdentity", kMissingCheck, "The signature verified against another identity.");
    f.Note("WrongHid", kWrongPrimitive,
           "A signature made with the key the identity would have under hid 02 or 03: verification uses H1(ID || "
           "01, N).");
    f.Note("ModifiedMessage", kModifiedSignature, "The message changed, extended or truncated.");
    f.Note("InvalidMasterKey", kMissingCheck,
           "Ppub-s at infinity, off the twist curve or with a coordinate of q: the master public key must be "
           "refused.");
    f.Note("NotInG2", kMissingCheck,
           "Ppub-s is a point of the twist curve but not of G2 (its order is not N): the pairing of a point outside "
           "G2 is no value of GT, and a verifier that takes it without the subgroup check computes with a point of "
           "small-order components. It must be refused.");
    f.Note("NonMinimalLength", kInvalidEncoding, "A DER length in a longer form than needed.");
    f.Note("IndefiniteLength", kInvalidEncoding, "BER's indefinite length, which DER does not allow.");
    f.Note("TrailingBytes", kInvalidEncoding, "Bytes after the signature, or an element after S in the SEQUENCE.");
    f.Note("WrongTag", kInvalidEncoding, "An element with another tag than SEQUENCE { OCTET STRING, BIT STRING }.");
    f.Note("BitStringUnusedBits", kInvalidEncoding, "The BIT STRING of S says it has unused bits.");
    f.Note("PointForm", kInvalidEncoding,
           "The point of S without its form byte, with an unknown form, or compressed or hybrid with the wrong "
           "parity of y.");
    f.Note("CompressedPoint", kInvalidEncoding,
           "S in the compressed (02, 03) or hybrid (06, 07) form with the right parity. GM/T 0044-2016 defines "
           "these forms, this system writes and reads only the uncompressed one: an implementation may accept "
           "them or not, so these cases are acceptable either way.");
    f.Note("WrongLength", kInvalidEncoding, "h of 31 or 33 bytes, a length past the end, or an empty SEQUENCE.");
}

Json GroupKeys(const Signer& s, const char* form) {
    return Json{{"type", "Sm9SignatureVerify"},
                {"sigForm", form},
                {"ppubs", Hex(s.mk.ppubs)},
                {"signerId", Hex(s.id)},
                {"ds", Hex(s.ds)}};
}

Json Inputs(const Bytes& id, const Bytes& msg, const Bytes& sig) {
    return Json{{"id", Hex(id)}, {"msg", Hex(msg)}, {"sig", Hex(sig)}};
}

Bytes Other(const Bytes& bytes) {
    if (bytes.empty()) {
        return Bytes{'A'};
    }
    Bytes out = bytes;
    out.back() ^= 1;
    return out;
}

void AddRawMutations(SuiteFile& f, std::size_t g, const Base& b, const Bytes& sig) {
    const Bytes h = Slice(sig, 0, 32), S = Slice(sig, 32, 64);
    const Signer& s = *b.signer;
    auto add = [&](const std::string& what, std::vector<std::string> flags, const Bytes& signature,
                   const Bytes* id = nullptr, const Bytes* msg = nullptr) {
        f.Add(g, what + " (" + b.what + ")", flags, Inputs(id ? *id : s.id, msg ? *msg : b.msg, signature), "invalid");
    };
    auto hs = [](const Bytes& hh, const Bytes& SS) { return Concat({&hh, &SS}); };
    add("h = 0", {"HOutOfRange"}, hs(Number(0), S));
    add("h = N", {"HOutOfRange"}, hs(OrderN(), S));
    bool carry = false;
    const Bytes hPlusN = Plus(h, OrderN(), &carry);
    if (!carry) {
        add("h + N in place of h (g^(h + N) = g^h)", {"HOutOfRange", "Malleability"}, hs(hPlusN, S));
    }
    add("h = 2^256 - 1", {"HOutOfRange"}, hs(AllOnes(), S));
    add("h with its last bit changed", {"ModifiedSignature"}, hs(FlipBit(h, 31, 0), S));
    for (const RefusedPoint& p : RefusedG1Points("S", S, {"CoordinateOutOfRange", "Malleability"})) {
        add(p.what, p.flags, hs(h, p.point));
    }
    add("-S in place of S", {"ModifiedSignature"}, hs(h, NegateG1(S)));
    add("S = P1", {"ModifiedSignature"}, hs(h, GeneratorP1()));
    const Bytes otherId = Other(s.id);
    add("verified against another identity", {"WrongIdentity"}, sig, &otherId);
    for (const std::uint8_t hid : {std::uint8_t{0x02}, std::uint8_t{0x03}}) {
        if (const auto wrong = SignWithR(b.r, s.mk, SigningKeyUnderHid(s.mk.msk, s.id, hid), b.msg)) {
            add("made with the key of hid 0" + std::to_string(hid), {"WrongHid"}, *wrong);
        }
    }
    const Bytes changed = b.msg.empty() ? Bytes{0x00} : FlipBit(b.msg, 0, 0);
    add(b.msg.empty() ? "a 1-byte message in place of the empty one" : "the message with its first bit changed",
        {"ModifiedMessage"}, sig, nullptr, &changed);
    Bytes extended = b.msg;
    extended.push_back(0x00);
    add("the message with a zero byte appended", {"ModifiedMessage"}, sig, nullptr, &extended);
    if (!b.msg.empty()) {
        const Bytes truncated = Slice(b.msg, 0, b.msg.size() - 1);
        add("the message without its last byte", {"ModifiedMessage"}, sig, nullptr, &truncated);
    }
}

void AddDerCases(SuiteFile& f, std::size_t g, const Base& b, const Bytes& sig) {
    const Bytes h = Slice(sig, 0, 32), S = Slice(sig, 32, 64);
    const Bytes hElement = Element(kTagOctetString, h);
    const Bytes sElement = PointBitString(S);
    auto seq = [](std::initializer_list<const Bytes*> parts, int lengthBytes = 0) {
        return Element(kTagSequence, Concat(parts), lengthBytes);
    };
    auto add = [&](const std::string& what, std::vector<std::string> flags, const Bytes& der,
                   const std::string& result = "invalid") {
        f.Add(g, what + " (" + b.what + ")", flags, Inputs(b.signer->id, b.msg, der), result);
    };
    const Bytes canonical = seq({&hElement, &sElement});
    add("the DER form", b.flags, canonical, "valid");
    add("the SEQUENCE's length in the long form of 1 byte", {"NonMinimalLength"}, seq({&hElement, &sElement}, 1));
    add("the SEQUENCE's length in the long form of 2 bytes", {"NonMinimalLength"}, seq({&hElement, &sElement}, 2));
    const Bytes hLong = Element(kTagOctetString, h, 1);
    add("h's length in the long form", {"NonMinimalLength"}, seq({&hLong, &sElement}));
    Bytes sLong = Element(kTagBitString, Slice(sElement, 2, sElement.size() - 2), 1);
    add("S's length in the long form", {"NonMinimalLength"}, seq({&hLong, &sLong}));
    add("the SEQUENCE with an indefinite length", {"IndefiniteLength"},
        IndefiniteElement(kTagSequence, Concat({&hElement, &sElement})));
    Bytes trailing = canonical;
    trailing.push_back(0x00);
    add("a zero byte after the SEQUENCE", {"TrailingBytes"}, trailing);
    const Bytes null = Element(kTagNull, {});
    add("a NULL after S inside the SEQUENCE", {"TrailingBytes"}, seq({&hElement, &sElement, &null}));
    add("a SET in place of the SEQUENCE", {"WrongTag"}, Element(kTagSet, Concat({&hElement, &sElement})));
    const Bytes hInteger = Element(kTagInteger, h);
    add("h as an INTEGER", {"WrongTag"}, seq({&hInteger, &sElement}));
    const Bytes sOctets = Element(kTagOctetString, Slice(sElement, 2, sElement.size() - 2));
    add("S as an OCTET STRING", {"WrongTag"}, seq({&hElement, &sOctets}));
    add("S before h", {"WrongTag"}, seq({&sElement, &hElement}));
    for (const std::uint8_t unused : {std::uint8_t{1}, std::uint8_t{7}}) {
        const Bytes bits = PointBitString(S, 0x04, unused);
        add("S's BIT STRING with " + std::to_string(unused) + " unused bits", {"BitStringUnusedBits"},
            seq({&hElement, &bits}));
    }
    for (const bool hybrid : {false, true}) {
        const std::string form = hybrid ? "hybrid" : "compressed";
        const Bytes right = ShortPointBitString(S, hybrid, false);
        add("S in the " + form + " form", {"CompressedPoint"}, seq({&hElement, &right}), "acceptable");
        const Bytes wrong = ShortPointBitString(S, hybrid, true);
        add("S in the " + form + " form with the wrong parity of y", {"PointForm"}, seq({&hElement, &wrong}));
    }
    const Bytes noUnusedBits{0x00};
    const Bytes bare = Element(kTagBitString, Concat({&noUnusedBits, &S}));
    add("S without its form byte", {"PointForm"}, seq({&hElement, &bare}));
    const Bytes form05 = PointBitString(S, 0x05);
    add("S with the unknown form byte 05", {"PointForm"}, seq({&hElement, &form05}));
    const Bytes h31 = Element(kTagOctetString, Slice(h, 1, 31));
    add("h of 31 bytes (its first byte left out)", {"WrongLength"}, seq({&h31, &sElement}));
    const Bytes zero{0x00};
    const Bytes h33 = Element(kTagOctetString, Concat({&zero, &h}));
    add("h of 33 bytes (a zero byte in front)", {"WrongLength"}, seq({&h33, &sElement}));
    add("the SEQUENCE without its last byte", {"WrongLength"}, Slice(canonical, 0, canonical.size() - 1));
    add("an empty SEQUENCE", {"WrongLength"}, Element(kTagSequence, {}));
    const Bytes hZero = Element(kTagOctetString, Number(0));
    add("h = 0 in the DER form", {"HOutOfRange"}, seq({&hZero, &sElement}));
    const Bytes sInfinity = PointBitString(Infinity(64));
    add("S at infinity in the DER form", {"PointAtInfinity"}, seq({&hElement, &sInfinity}));
}

} // namespace

SuiteFile SignatureFile(SuiteRandom& random) {
    SuiteFile f("sm9_signature_test.json", "SM9-SIGN",
                {"Verification of SM9 signatures (GM/T 0044-2016 part 2) on the 256-bit BN curve.",
                 "sig is h || S (32 + 64 bytes) in groups with sigForm raw, SEQUENCE { h OCTET STRING, S BIT STRING } "
                 "in groups with sigForm der. Every value is hexadecimal."});
    AddNotes(f);
    const StandardInputs& std = Standard();

    // Signers: the standard's, one of a seeded master key, one whose Ppub-s starts with a zero byte, and
    // signers whose ds has a zero first byte in x or in y.
    auto signerOf = [](const MasterKey& mk, const Bytes& id) { return Signer{mk, id, DeriveUserKeys(mk.msk, id)->ds}; };
    const MasterKey standardKey = MakeMasterKey(std.signMsk);
    const MasterKey seeded = MakeMasterKey(random.Scalar());
    const MasterKey zeroPpubs = MasterKeyWithZeroFirstByte(random, &MasterKey::ppubs);
    std::vector<Signer> signers;
    signers.reserve(64);
    signers.push_back(signerOf(standardKey, std.signId));
    const Signer* standard = &signers.back();
    signers.push_back(signerOf(seeded, Text("signer@example.org")));
    const Signer* plain = &signers.back();
    signers.push_back(signerOf(zeroPpubs, Text("signer@example.org")));
    const Signer* zeroMaster = &signers.back();
    auto searchSigner = [&](std::size_t offset) {
        for (int i = 0;; ++i) {
            Signer s = signerOf(seeded, Text("leading-zero-" + std::to_string(offset) + "-" + std::to_string(i)));
            if (s.ds[offset] == 0) {
                return s;
            }
        }
    };
    signers.push_back(searchSigner(0));
    const Signer* zeroX = &signers.back();
    signers.push_back(searchSigner(32));
    const Signer* zeroY = &signers.back();

    std::vector<Base> bases;
    bases.push_back({"the standard's example", {"StandardExample"}, standard, std.signMsg, std.signR, true});
    for (const NamedBytes& m : CornerMessages(random)) {
        const bool mutate = m.bytes.size() == 0 || m.bytes.size() == 33 || m.bytes.size() == 64;
        bases.push_back({m.name, {"MessageLength"}, plain, m.bytes, random.Scalar(), mutate});
    }
    for (const NamedBytes& id : CornerIdentities()) {
        signers.push_back(signerOf(seeded, id.bytes));
        const bool mutate = id.bytes.empty() || id.bytes.size() == 1000 || id.name.find("UTF-8") != std::string::npos;
        bases.push_back({id.name, {"IdentityCorner"}, &signers.back(), Text("message"), random.Scalar(), mutate});
    }
    const Bytes one = Number(1);
    for (const auto& [name, r] : std::vector<std::pair<std::string, Bytes>>{
             {"r = 1", Number(1)}, {"r = 2", Number(2)}, {"r = N - 2", Minus(OrderN(), Number(2))},
             {"r = N - 1", Minus(OrderN(), one)}}) {
        bases.push_back({name, {"EdgeR"}, plain, Text("edge r"), r, name == "r = 1" || name == "r = N - 1"});
    }
    bases.push_back({"Ppub-s with a zero first byte", {"LeadingZero"}, zeroMaster, Text("message"), random.Scalar(), true});
    bases.push_back({"ds with a zero first byte of x", {"LeadingZero"}, zeroX, Text("message"), random.Scalar(), false});
    bases.push_back({"ds with a zero first byte of y", {"LeadingZero"}, zeroY, Text("message"), random.Scalar(), false});
    // Signatures whose h, and whose x of S, starts with a zero byte: r drawn until it is so.
    for (const std::size_t offset : {std::size_t{0}, std::size_t{32}}) {
        for (;;) {
            const Bytes r = random.Scalar();
            const auto sig = SignWithR(r, plain->mk, plain->ds, Text("leading zero"));
            if (sig && (*sig)[offset] == 0) {
                bases.push_back({offset == 0 ? "h with a zero first byte" : "S with a zero first byte of x",
                                 {"LeadingZero"}, plain, Text("leading zero"), r, offset == 0});
                break;
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        bases.push_back({"a signature of a random message", {"Valid"}, plain, random.Next(1 + random.Below(200)),
                         random.Scalar(), i == 0});
    }

    std::vector<Bytes> signatures;
    for (const Base& b : bases) {
        const std::size_t g = f.Group(GroupKeys(*b.signer, "raw"));
        const auto sig = SignWithR(b.r, b.signer->mk, b.signer->ds, b.msg);
        signatures.push_back(*sig);
        f.Add(g, "a valid signature (" + b.what + ")", b.flags, Inputs(b.signer->id, b.msg, *sig), "valid");
        if (b.mutate) {
            AddRawMutations(f, g, b, *sig);
        }
    }

    // Invalid master public keys, with the standard's signature.
    {
        Signer broken = *standard;
        const auto add = [&](const std::string& what, const Bytes& ppubs) {
            broken.mk.ppubs = ppubs;
            const std::size_t g = f.Group(GroupKeys(broken, "raw"));
            f.Add(g, what, {"InvalidMasterKey"}, Inputs(broken.id, bases[0].msg, signatures[0]), "invalid");
        };
        add("Ppub-s at infinity", Infinity(128));
        add("Ppub-s off the twist curve", OffCurve(standard->mk.ppubs));
        add("Ppub-s with a coordinate of q", CoordinateSetTo(standard->mk.ppubs, 0, FieldQ()));
        for (int i = 0; i < 3; ++i) {
            broken.mk.ppubs = TwistPointOutsideG2(random);
            const std::size_t g = f.Group(GroupKeys(broken, "raw"));
            f.Add(g, "Ppub-s on the twist curve but outside G2", {"NotInG2"},
                  Inputs(broken.id, bases[0].msg, signatures[0]), "invalid");
        }
    }

    // The DER form, of the standard's signature and two more.
    for (const std::size_t i : {std::size_t{0}, std::size_t{1}, bases.size() - 1}) {
        const std::size_t g = f.Group(GroupKeys(*bases[i].signer, "der"));
        AddDerCases(f, g, bases[i], signatures[i]);
    }
    return f;
}

} // namespace quorvane::conformance
