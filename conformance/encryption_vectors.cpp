// SPDX-License-Identifier: Apache-2.0
// sm9_encryption_test.json and sm9_encryption_hmac_sm3_test.json: decryption of ciphertexts C1 || C3 || C2
// in the key-stream mode and the SM4 mode, each group one recipient in one mode (with which a checker has the
// implementation encrypt the group's valid messages for quorvane to decrypt).
#include "conformance/der_forms.h"
#include "conformance/families.h"

namespace quorvane::conformance {

namespace {

struct Base {
    std::string what;
    std::vector<std::string> flags;
    const Recipient* recipient;
    Bytes msg, r;
    bool mutate;
};

const char* ModeName(int mode) {
    return mode == 0 ? "kdf" : "sm4";
}

void AddNotes(SuiteFile& f, bool hmac) {
    f.Note("StandardExample", kBasicCase,
           hmac ? "The input of the standard's encryption example (identity Bob) in the HMAC-SM3 profile: the same "
                  "C1 and C2 as the standard's, C3 = HMAC-SM3(K2, C2)."
                : "The encryption example of GM/T 0044-2016 (identity Bob) in the key-stream and the SM4 mode.");
    f.Note("Valid", kBasicCase, "A ciphertext made by the standard's algorithm.");
    f.Note("MessageLength", kEdgeCase,
           "Messages of 0, 1, 15, 16, 17, 31, 32, 33 and 64 bytes and a large one: the key stream's length and the "
           "SM4 padding (a whole block of padding for 0 and 16 bytes).");
    f.Note("IdentityCorner", kEdgeCase, "An empty, 1-byte, non-ASCII UTF-8 or long identity, hashed as its bytes.");
    f.Note("EdgeR", kEdgeCase, "A ciphertext made with r = 1 or r = N - 1.");
    f.Note("LeadingZero", kEdgeCase, "Ppub-e or de whose first byte is zero.");
    f.Note("PointAtInfinity", kMissingCheck,
           "C1 at infinity: w' = e(C1, de) = 1 whatever the key, so the ciphertext would be readable by anyone; "
           "decryption must refuse it.");
    f.Note("PointNotOnCurve", kMissingCheck, "C1 is not on the curve: it must be checked before the pairing.");
    f.Note("CoordinateOutOfRange", kInvalidEncoding, "A coordinate of C1 is q or above.");
    f.Note("ModifiedCiphertext", kModifiedCiphertext,
           "C1 replaced by another point, C3 or C2 changed, C2 truncated or extended: C3 no longer matches.");
    f.Note("WrongMode", kWrongPrimitive, "A ciphertext of the other mode: C3 does not match in this one.");
    f.Note("WrongProfile", kWrongPrimitive,
           hmac ? "A ciphertext whose C3 is the standard's SM3(C2 || K2), not the HMAC-SM3 of this file."
                : "A ciphertext whose C3 is HMAC-SM3(K2, C2) (another profile), not the standard's SM3(C2 || K2).");
    f.Note("WrongIdentity", kMissingCheck, "Decryption with the recipient's key under another identity.");
    f.Note("Truncated", kInvalidEncoding, "Fewer than 96 bytes: no room for C1 and C3.");
    f.Note("DerForm", kBasicCase, "The DER form SEQUENCE { EnType INTEGER, C1 BIT STRING, C3 OCTET STRING, C2 OCTET "
                                  "STRING } of a valid ciphertext.");
    f.Note("UnknownEnType", kInvalidEncoding,
           "EnType 2 (SM4-CBC), 4 (SM4-OFB), 8 (SM4-CFB) or a value no mode has: only 0 (key stream) and 1 (SM4-ECB) "
           "are defined for these ciphertexts.");
    f.Note("IntegerEncoding", kInvalidEncoding, "EnType as a non-minimal or negative INTEGER, or with another tag.");
    f.Note("DerStructure", kInvalidEncoding,
           "A long-form or indefinite length, bytes after the SEQUENCE, a C3 of 31 or 33 bytes, a C1 BIT STRING with "
           "unused bits or without its form byte, elements out of order.");
    f.Note("CompressedPoint", kInvalidEncoding,
           "C1 compressed (02, 03) with the right parity of y: GM/T 0044-2016 defines the form, this system writes "
           "and reads only the uncompressed one, so the case is acceptable either way.");
    f.Note("BadPadding", kMissingCheck,
           "SM4 mode: a C2 whose C3 matches but whose plaintext does not end in a valid padding (a pad count of 0, "
           "above 16 or above the plaintext's length, or pad bytes that differ from the count); the decryption must "
           "refuse it rather than return a guess of the message.");
}

Json GroupKeys(const Recipient& r, int mode, bool hmac, const char* form = "raw") {
    return Json{{"type", "Sm9Decrypt"},     {"ctForm", form},           {"mode", ModeName(mode)},
                {"mac", hmac ? "hmac-sm3" : "sm3"}, {"ppube", Hex(r.mk.ppube)}, {"recipientId", Hex(r.id)},
                {"de", Hex(r.de03)}};
}

Json Inputs(const Bytes& id, const Bytes& msg, const Bytes& ct) {
    return Json{{"id", Hex(id)}, {"msg", Hex(msg)}, {"ct", Hex(ct)}};
}

void AddMutations(SuiteFile& f, std::size_t g, const Base& b, const Bytes& ct, int mode, bool hmac,
                  SuiteRandom& random) {
    const Recipient& rc = *b.recipient;
    const Bytes C1 = Slice(ct, 0, 64), C3 = Slice(ct, 64, 32), C2 = Slice(ct, 96, ct.size() - 96);
    auto add = [&](const std::string& what, std::vector<std::string> flags, const Bytes& changed,
                   const Bytes* id = nullptr) {
        f.Add(g, what + " (" + b.what + ")", flags, Inputs(id ? *id : rc.id, b.msg, changed), "invalid");
    };
    auto with = [&](const Bytes& c1, const Bytes& c3, const Bytes& c2) { return Concat({&c1, &c3, &c2}); };
    for (const RefusedPoint& p : RefusedG1Points("C1", C1)) {
        add(p.what, p.flags, with(p.point, C3, C2));
    }
    add("-C1 in place of C1", {"ModifiedCiphertext"}, with(NegateG1(C1), C3, C2));
    add("C1 = P1", {"ModifiedCiphertext"}, with(GeneratorP1(), C3, C2));
    add("C3 with its last bit changed", {"ModifiedCiphertext"}, with(C1, FlipBit(C3, 31, 0), C2));
    add("C3 all zero", {"ModifiedCiphertext"}, with(C1, Number(0), C2));
    if (!C2.empty()) {
        add("C2 with its first bit changed", {"ModifiedCiphertext"}, with(C1, C3, FlipBit(C2, 0, 7)));
        add("C2 without its last byte", {"ModifiedCiphertext"}, with(C1, C3, Slice(C2, 0, C2.size() - 1)));
    }
    Bytes longer = C2;
    longer.push_back(0x00);
    add("C2 with a zero byte appended", {"ModifiedCiphertext"}, with(C1, C3, longer));
    if (mode == 1) {
        add("C2 without its last block", {"ModifiedCiphertext"}, with(C1, C3, Slice(C2, 0, C2.size() - 16)));
        const Bytes block = random.Next(16);
        add("C2 with a block appended", {"ModifiedCiphertext"}, with(C1, C3, Concat({&C2, &block})));
    }
    if (const auto other = EncryptWithR(b.r, rc.mk, rc.id, b.msg, 1 - mode, hmac)) {
        add(std::string("the ciphertext of the ") + ModeName(1 - mode) + " mode", {"WrongMode"}, *other);
    }
    if (const auto other = EncryptWithR(b.r, rc.mk, rc.id, b.msg, mode, !hmac)) {
        add(hmac ? "C3 = SM3(C2 || K2)" : "C3 = HMAC-SM3(K2, C2)", {"WrongProfile"}, *other);
    }
    const Bytes otherId = rc.id.empty() ? Bytes{'A'} : FlipBit(rc.id, rc.id.size() - 1, 0);
    add("decrypted under another identity", {"WrongIdentity"}, ct, &otherId);
    add("95 bytes: C1 and C3 without its last byte", {"Truncated"}, Slice(ct, 0, 95));
}

// SM4 mode: C2 re-made from plaintext blocks whose padding is wrong, with a C3 that matches.
void AddPaddingCases(SuiteFile& f, std::size_t g, const Base& b, const Bytes& ct, bool hmac, SuiteRandom& random) {
    const Recipient& rc = *b.recipient;
    auto add = [&](const std::string& what, Bytes blocks) {
        const Bytes sealed = SealSM4Blocks(ct, rc.de03, rc.id, blocks, hmac);
        f.Add(g, what + " (" + b.what + ")", {"BadPadding"}, Inputs(rc.id, b.msg, sealed), "invalid");
    };
    Bytes block = random.Next(16);
    block[15] = 0x00;
    add("a plaintext ending in the pad count 0", block);
    block[15] = 0x11;
    add("a plaintext ending in the pad count 17", block);
    Bytes twoBlocks = random.Next(32);
    twoBlocks[31] = 0x20;
    add("a 32-byte plaintext ending in the pad count 32", twoBlocks);
    Bytes full(16, 0x10);
    full[0] = 0x0F;
    add("a whole block of padding whose first byte is not 16", full);
    Bytes three = random.Next(16);
    three[13] = 0x03;
    three[14] = 0x02;
    three[15] = 0x03;
    add("a pad count of 3 with a pad byte of 2", three);
}

// The DER form of a ciphertext of `mode`, and its broken forms.
void AddDerCases(SuiteFile& f, std::size_t g, const Base& b, const Bytes& ct, int mode) {
    const Bytes C1 = Slice(ct, 0, 64), C3 = Slice(ct, 64, 32), C2 = Slice(ct, 96, ct.size() - 96);
    const Bytes c1 = PointBitString(C1), c3 = Element(kTagOctetString, C3), c2 = Element(kTagOctetString, C2);
    auto enType = [](std::vector<std::uint8_t> content) { return Element(kTagInteger, content); };
    const Bytes type = enType({static_cast<std::uint8_t>(mode)});
    auto seq = [](std::initializer_list<const Bytes*> parts, int lengthBytes = 0) {
        return Element(kTagSequence, Concat(parts), lengthBytes);
    };
    auto add = [&](const std::string& what, std::vector<std::string> flags, const Bytes& der,
                   const std::string& result = "invalid") {
        f.Add(g, what + " (" + b.what + ")", flags, Inputs(b.recipient->id, b.msg, der), result);
    };
    const Bytes canonical = seq({&type, &c1, &c3, &c2});
    add("the DER form", {"DerForm"}, canonical, "valid");
    const Bytes other = enType({static_cast<std::uint8_t>(1 - mode)});
    add("EnType of the other mode", {"WrongMode"}, seq({&other, &c1, &c3, &c2}));
    for (const std::uint8_t value : {std::uint8_t{2}, std::uint8_t{3}, std::uint8_t{4}, std::uint8_t{8}}) {
        const Bytes unknown = enType({value});
        add("EnType " + std::to_string(value), {"UnknownEnType"}, seq({&unknown, &c1, &c3, &c2}));
    }
    const Bytes wide = enType({0x00, static_cast<std::uint8_t>(mode)});
    add("EnType as a 2-byte INTEGER", {"IntegerEncoding"}, seq({&wide, &c1, &c3, &c2}));
    const Bytes negative = enType({0xFF});
    add("EnType -1", {"IntegerEncoding", "UnknownEnType"}, seq({&negative, &c1, &c3, &c2}));
    const Bytes octets = Element(kTagOctetString, {static_cast<std::uint8_t>(mode)});
    add("EnType as an OCTET STRING", {"IntegerEncoding"}, seq({&octets, &c1, &c3, &c2}));
    add("the SEQUENCE's length in the long form of 2 bytes", {"DerStructure"}, seq({&type, &c1, &c3, &c2}, 2));
    add("the SEQUENCE with an indefinite length", {"DerStructure"},
        IndefiniteElement(kTagSequence, Concat({&type, &c1, &c3, &c2})));
    Bytes trailing = canonical;
    trailing.push_back(0x00);
    add("a zero byte after the SEQUENCE", {"DerStructure"}, trailing);
    const Bytes c3Short = Element(kTagOctetString, Slice(C3, 0, 31));
    add("C3 of 31 bytes", {"DerStructure"}, seq({&type, &c1, &c3Short, &c2}));
    const Bytes unused = PointBitString(C1, 0x04, 1);
    add("C1's BIT STRING with 1 unused bit", {"DerStructure"}, seq({&type, &unused, &c3, &c2}));
    add("C2 before C3", {"DerStructure"}, seq({&type, &c1, &c2, &c3}));
    const Bytes compressed = ShortPointBitString(C1, false, false);
    add("C1 in the compressed form", {"CompressedPoint"}, seq({&type, &compressed, &c3, &c2}), "acceptable");
    const Bytes changed = Element(kTagOctetString, FlipBit(C3, 31, 0));
    add("the DER form with C3 changed", {"ModifiedCiphertext"}, seq({&type, &c1, &changed, &c2}));
}

} // namespace

SuiteFile EncryptionFile(SuiteRandom& random, bool hmac) {
    SuiteFile f(hmac ? "sm9_encryption_hmac_sm3_test.json" : "sm9_encryption_test.json",
                hmac ? "SM9-ENC-HMAC-SM3" : "SM9-ENC",
                {hmac ? "Decryption of SM9 ciphertexts in the HMAC-SM3 integrity profile some toolkits use: "
                        "C3 = HMAC-SM3(K2, C2) in place of GM/T 0044-2016's SM3(C2 || K2)."
                      : "Decryption of SM9 ciphertexts (GM/T 0044-2016 part 4) on the 256-bit BN curve.",
                 "ct is C1 || C3 || C2 (64 + 32 + the length of C2); mode kdf XORs the message with the key stream "
                 "K1, mode sm4 encrypts it padded (1 to 16 bytes, each the pad count) with SM4-ECB under K1. "
                 "Every value is hexadecimal."});
    AddNotes(f, hmac);
    const StandardInputs& std = Standard();
    const MasterKey standardKey = MakeMasterKey(std.encMsk);
    const MasterKey seeded = MakeMasterKey(random.Scalar());
    const MasterKey zeroPpube = MasterKeyWithZeroFirstByte(random, &MasterKey::ppube);
    std::vector<Recipient> recipients;
    recipients.reserve(32);
    recipients.push_back(RecipientOf(standardKey, std.encId));
    const Recipient* standard = &recipients.back();
    recipients.push_back(RecipientOf(seeded, Text("recipient@example.org")));
    const Recipient* plain = &recipients.back();
    recipients.push_back(RecipientOf(zeroPpube, Text("recipient@example.org")));
    const Recipient* zeroMaster = &recipients.back();
    recipients.push_back(RecipientWithZeroFirstByte(seeded));
    const Recipient* zeroKey = &recipients.back();

    std::vector<Base> bases;
    bases.push_back({"the standard's example", {"StandardExample"}, standard, std.encMsg, std.encR, true});
    for (const NamedBytes& m : CornerMessages(random)) {
        const std::size_t n = m.bytes.size();
        bases.push_back({m.name, {"MessageLength"}, plain, m.bytes, random.Scalar(), n == 0 || n == 16 || n == 17});
    }
    for (const NamedBytes& id : CornerIdentities()) {
        if (id.bytes.size() > 1 && id.bytes.size() != 1000 && id.name.find("UTF-8") == std::string::npos) {
            continue;
        }
        recipients.push_back(RecipientOf(seeded, id.bytes));
        bases.push_back({id.name, {"IdentityCorner"}, &recipients.back(), Text("message"), random.Scalar(),
                         id.bytes.empty()});
    }
    bases.push_back({"r = 1", {"EdgeR"}, plain, Text("edge r"), Number(1), false});
    bases.push_back({"r = N - 1", {"EdgeR"}, plain, Text("edge r"), Minus(OrderN(), Number(1)), true});
    bases.push_back({"Ppub-e with a zero first byte", {"LeadingZero"}, zeroMaster, Text("message"), random.Scalar(), true});
    bases.push_back({"de with a zero first byte", {"LeadingZero"}, zeroKey, Text("message"), random.Scalar(), false});

    for (const int mode : {0, 1}) {
        for (const Base& b : bases) {
            const std::size_t g = f.Group(GroupKeys(*b.recipient, mode, hmac));
            const auto ct = EncryptWithR(b.r, b.recipient->mk, b.recipient->id, b.msg, mode, hmac);
            f.Add(g, std::string("a valid ciphertext in the ") + ModeName(mode) + " mode (" + b.what + ")", b.flags,
                  Inputs(b.recipient->id, b.msg, *ct), "valid");
            if (b.mutate) {
                AddMutations(f, g, b, *ct, mode, hmac, random);
            }
            if (mode == 1 && &b == &bases.front()) {
                AddPaddingCases(f, g, b, *ct, hmac, random);
            }
            // The DER form (which carries no integrity profile) once per mode, in the standard's profile.
            if (!hmac && (&b == &bases.front() || &b == &bases.back())) {
                AddDerCases(f, f.Group(GroupKeys(*b.recipient, mode, hmac, "der")), b, *ct, mode);
            }
        }
    }
    return f;
}

} // namespace quorvane::conformance
