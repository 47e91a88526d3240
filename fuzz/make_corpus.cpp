// SPDX-License-Identifier: Apache-2.0
// Writes the seed corpora of the fuzz targets from valid encodings: one run makes fresh keys through the
// entry points and writes, per target, inputs in that target's layout (the header comment of each target
// and api_support.h), valid ones and a few near misses. Run once; the files are committed.
//
//   fuzz_make_corpus DIR      (writes DIR/<target>/<name>)
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api_support.h"
#include "arith/big.h"
#include "arith/ecn.h"
#include "arith/ecn2.h"
#include "objects/curve_params.h"
#include "core/trace.h"
#include "fuzz_input.h"
#include "objects/fixed_width.h"
#include "quorvane/sm9_api.h"
#include "objects/sm9_objects.h"
#include "core/testing/test_context.h"

using namespace quorvane;

namespace {

namespace fs = std::filesystem;

fs::path g_root;
int g_failures = 0;

void Write(const std::string& target, const std::string& name, const FuzzBytes& bytes) {
    const fs::path dir = g_root / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_corpus: cannot write %s/%s\n", target.c_str(), name.c_str());
        ++g_failures;
    }
}

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "make_corpus: %s failed\n", what);
        ++g_failures;
    }
}

FuzzBytes Text(const std::string& s) {
    return FuzzBytes(s.begin(), s.end());
}

std::string Hex(const FuzzBytes& b) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s;
    for (const std::uint8_t x : b) {
        s.push_back(kDigits[x >> 4]);
        s.push_back(kDigits[x & 15]);
    }
    return s;
}

FuzzBytes Concat(const FuzzBytes& a, const FuzzBytes& b) {
    FuzzBytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

FuzzBytes Flipped(FuzzBytes b, std::size_t at) {
    b[at] ^= 0x01;
    return b;
}

// Fixed 32 bytes of random source.
FuzzBytes Entropy(std::uint8_t fill) {
    return FuzzBytes(32, fill);
}

constexpr std::uint8_t kExact = 0x40;
constexpr std::uint8_t kNullBuffer = 0xE4;
constexpr std::uint8_t kMaxCapacity = 0xE3;
constexpr std::uint8_t kNegative = 0xE1;
constexpr std::uint8_t kNullLength = 0xE6;

struct Keys {
    FuzzBytes msk, ppube, ppubs;
};

struct UserKeys {
    FuzzBytes ds, de02, de03;
};

Keys MasterKeys() {
    Keys k{FuzzBytes(32), FuzzBytes(64), FuzzBytes(128)};
    int a = 32, b = 64, c = 128;
    Require(SM9_GenMasterKey(k.msk.data(), &a, k.ppube.data(), &b, k.ppubs.data(), &c) == SM9_OK, "master key");
    return k;
}

UserKeys UserKeysOf(const Keys& k, const FuzzBytes& id) {
    UserKeys u{FuzzBytes(64), FuzzBytes(128), FuzzBytes(128)};
    int a = 64, b = 128, c = 128;
    Require(SM9_CalcUserKey(k.msk.data(), id.data(), static_cast<int>(id.size()), u.ds.data(), &a, u.de02.data(), &b,
                            u.de03.data(), &c) == SM9_OK,
            "user key");
    return u;
}

void ApiSeeds(const Keys& k) {
    const FuzzBytes alice = Text("Alice"), bob = Text("Bob");
    const UserKeys ua = UserKeysOf(k, alice), ub = UserKeysOf(k, bob);
    const FuzzBytes message = Text("Chinese IBS standard");

    // api_genmaster: setting, nulls, modes, caps msk/ppube/ppubs, entropy.
    const auto gen = [](std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t fill) {
        return FuzzInputWriter().Byte(0).Byte(0).Byte(0).Byte(a).Byte(b).Byte(c).Fixed(Entropy(fill), 32).Bytes();
    };
    Write("api_genmaster", "exact", gen(kExact, kExact, kExact, 0x11));
    Write("api_genmaster", "msk-31", gen(kExact - 1, kExact, kExact, 0x22));
    Write("api_genmaster", "ppube-10", gen(kExact, 0x80 + 10, kExact, 0x33));
    Write("api_genmaster", "null-buffers", gen(kNullBuffer, kNullBuffer, kMaxCapacity, 0x00));
    Write("api_genmaster", "negative", gen(kNegative, kNullLength, kExact + 5, 0xFF));

    // api_userkey: ..., caps ds/de02/de03, entropy, Fixed 32 msk, Sized id.
    const auto user = [&](std::uint8_t nulls, std::uint8_t modes, std::uint8_t cap, const FuzzBytes& id) {
        return FuzzInputWriter()
            .Byte(0)
            .Byte(nulls)
            .Byte(modes)
            .Byte(cap)
            .Byte(cap)
            .Byte(cap)
            .Fixed(Entropy(0), 32)
            .Fixed(k.msk, 32)
            .Sized(id)
            .Bytes();
    };
    Write("api_userkey", "alice", user(0, 0, kExact, alice));
    Write("api_userkey", "empty-id", user(0, 0, kExact, {}));
    Write("api_userkey", "small-buffers", user(0, 0, kExact - 1, bob));
    Write("api_userkey", "null-msk", user(1, 0, kExact, alice));
    Write("api_userkey", "negative-id", user(0, 2, kExact, alice));

    // api_sign: ..., cap sig, entropy, Fixed 128 ppubs, Fixed 64 ds, Sized msg.
    const auto sign = [&](std::uint8_t nulls, std::uint8_t modes, std::uint8_t cap, const FuzzBytes& ppubs,
                          const FuzzBytes& ds, const FuzzBytes& msg) {
        return FuzzInputWriter()
            .Byte(0)
            .Byte(nulls)
            .Byte(modes)
            .Byte(cap)
            .Fixed(Entropy(0x5C), 32)
            .Fixed(ppubs, 128)
            .Fixed(ds, 64)
            .Sized(msg)
            .Bytes();
    };
    Write("api_sign", "valid", sign(0, 0, kExact, k.ppubs, ua.ds, message));
    Write("api_sign", "sig-95", sign(0, 0, kExact - 1, k.ppubs, ua.ds, message));
    Write("api_sign", "null-sig", sign(0, 0, kNullBuffer, k.ppubs, ua.ds, {}));
    Write("api_sign", "off-curve-ds", sign(0, 0, kExact, k.ppubs, Flipped(ua.ds, 63), message));
    Write("api_sign", "off-twist-ppubs", sign(0, 0, kExact, Flipped(k.ppubs, 127), ua.ds, message));
    Write("api_sign", "null-keys", sign(3, 1, kExact, k.ppubs, ua.ds, message));

    // A signature for the verification seeds.
    FuzzBytes sig(96);
    int sigLen = 96;
    Require(SM9_Sign(k.ppubs.data(), ua.ds.data(), message.data(), static_cast<int>(message.size()), sig.data(),
                     &sigLen) == SM9_OK,
            "signature");
    // api_verify: ..., entropy, Fixed 128 ppubs, Fixed 96 sig, Sized id, Sized msg.
    const auto verify = [&](std::uint8_t nulls, const FuzzBytes& s, const FuzzBytes& id, const FuzzBytes& msg) {
        return FuzzInputWriter()
            .Byte(0)
            .Byte(nulls)
            .Byte(0)
            .Fixed(Entropy(0), 32)
            .Fixed(k.ppubs, 128)
            .Fixed(s, 96)
            .Sized(id)
            .Sized(msg)
            .Bytes();
    };
    Write("api_verify", "valid", verify(0, sig, alice, message));
    Write("api_verify", "other-message", verify(0, sig, alice, Text("Chinese IBS standarD")));
    Write("api_verify", "other-signer", verify(0, sig, bob, message));
    Write("api_verify", "changed-h", verify(0, Flipped(sig, 31), alice, message));
    Write("api_verify", "off-curve-S", verify(0, Flipped(sig, 95), alice, message));
    Write("api_verify", "null-signature", verify(2, sig, alice, message));

    // api_encrypt: mode, nulls, modes, cap ct, entropy, Fixed 64 ppube, Sized id, Sized msg.
    const auto encrypt = [&](std::uint8_t mode, std::uint8_t cap, const FuzzBytes& ppube, const FuzzBytes& msg) {
        return FuzzInputWriter()
            .Byte(mode)
            .Byte(0)
            .Byte(0)
            .Byte(cap)
            .Fixed(Entropy(0x3E), 32)
            .Fixed(ppube, 64)
            .Sized(bob)
            .Sized(msg)
            .Bytes();
    };
    const FuzzBytes twenty = Text("encryption standard!");
    Write("api_encrypt", "kdf-20", encrypt(0, kExact, k.ppube, twenty));
    Write("api_encrypt", "sm4-20", encrypt(1, kExact, k.ppube, twenty));
    Write("api_encrypt", "sm4-16", encrypt(1, kExact, k.ppube, FuzzBytes(16, 0x61)));
    Write("api_encrypt", "sm4-empty", encrypt(1, kExact, k.ppube, {}));
    Write("api_encrypt", "kdf-short-buffer", encrypt(0, kExact - 1, k.ppube, twenty));
    Write("api_encrypt", "off-curve", encrypt(0, kExact, Flipped(k.ppube, 10), twenty));

    // Ciphertexts for the decryption seeds.
    const auto ciphertext = [&](int mode, const FuzzBytes& msg) {
        g_cipherMode = mode;
        FuzzBytes ct(96 + msg.size() + 16);
        int ctLen = static_cast<int>(ct.size());
        Require(SM9_Encrypt(k.ppube.data(), bob.data(), static_cast<int>(bob.size()), msg.data(),
                            static_cast<int>(msg.size()), ct.data(), &ctLen) == SM9_OK,
                "encryption");
        g_cipherMode = 0;
        ct.resize(static_cast<std::size_t>(ctLen));
        return ct;
    };
    const FuzzBytes ct0 = ciphertext(0, twenty), ct1 = ciphertext(1, twenty);
    // api_decrypt: mode, nulls, modes, cap msg, entropy, Fixed 64 ppube, Fixed 128 de03, Sized id, Sized ct.
    const auto decrypt = [&](std::uint8_t mode, std::uint8_t cap, const FuzzBytes& ct) {
        return FuzzInputWriter()
            .Byte(mode)
            .Byte(0)
            .Byte(0)
            .Byte(cap)
            .Fixed(Entropy(0), 32)
            .Fixed(k.ppube, 64)
            .Fixed(ub.de03, 128)
            .Sized(bob)
            .Sized(ct)
            .Bytes();
    };
    Write("api_decrypt", "kdf", decrypt(0, kExact, ct0));
    Write("api_decrypt", "sm4", decrypt(1, kExact + 16, ct1));
    Write("api_decrypt", "sm4-short-buffer", decrypt(1, 0x80 + 19, ct1));
    Write("api_decrypt", "kdf-changed-C2", decrypt(0, kExact, Flipped(ct0, 100)));
    Write("api_decrypt", "kdf-changed-C3", decrypt(0, kExact, Flipped(ct0, 70)));
    Write("api_decrypt", "ct-95", decrypt(0, kExact, FuzzBytes(ct0.begin(), ct0.begin() + 95)));
    Write("api_decrypt", "mode-mismatch", decrypt(1, kExact, ct0));

    // api_wrap: ..., caps key/enc, entropy, Fixed 64 ppube, Sized id.
    const auto wrap = [&](std::uint8_t keyCap, std::uint8_t encCap, const FuzzBytes& id) {
        return FuzzInputWriter()
            .Byte(0)
            .Byte(0)
            .Byte(0)
            .Byte(keyCap)
            .Byte(encCap)
            .Fixed(Entropy(0x77), 32)
            .Fixed(k.ppube, 64)
            .Sized(id)
            .Bytes();
    };
    const auto wrapWith = [&](const FuzzBytes& ppube) {
        return FuzzInputWriter()
            .Byte(0)
            .Byte(0)
            .Byte(0)
            .Byte(kExact)
            .Byte(kExact)
            .Fixed(Entropy(0x78), 32)
            .Fixed(ppube, 64)
            .Sized(bob)
            .Bytes();
    };
    Write("api_wrap", "valid", wrap(kExact, kExact, bob));
    Write("api_wrap", "key-31", wrap(kExact - 1, kExact, bob));
    Write("api_wrap", "null-enc", wrap(kExact, kNullBuffer, alice));

    FuzzBytes key(32), enc(64);
    int keyLen = 32, encLen = 64;
    Require(SM9_Wrap(k.ppube.data(), bob.data(), static_cast<int>(bob.size()), key.data(), &keyLen, enc.data(),
                     &encLen) == SM9_OK,
            "encapsulation");
    // api_unwrap: ..., cap key, entropy, Fixed 64 ppube, Fixed 128 de03, Fixed 64 enc, Sized id.
    const auto unwrap = [&](std::uint8_t nulls, std::uint8_t cap, const FuzzBytes& c, const FuzzBytes& id) {
        return FuzzInputWriter()
            .Byte(0)
            .Byte(nulls)
            .Byte(0)
            .Byte(cap)
            .Fixed(Entropy(0), 32)
            .Fixed(k.ppube, 64)
            .Fixed(ub.de03, 128)
            .Fixed(c, 64)
            .Sized(id)
            .Bytes();
    };
    Write("api_unwrap", "valid", unwrap(0, kExact, enc, bob));
    Write("api_unwrap", "key-31", unwrap(0, kExact - 1, enc, bob));
    Write("api_unwrap", "other-identity", unwrap(0, kExact, enc, alice));
    Write("api_unwrap", "off-curve-enc", unwrap(0, kExact, Flipped(enc, 5), bob));
    Write("api_unwrap", "null-enc", unwrap(4, kExact, enc, bob));

    // api_kxpre: ..., caps r/R, entropy, Fixed 64 ppube, Sized peer id.
    const auto kxpre = [&](std::uint8_t rCap, std::uint8_t RCap, const FuzzBytes& peer) {
        return FuzzInputWriter()
            .Byte(0)
            .Byte(0)
            .Byte(0)
            .Byte(rCap)
            .Byte(RCap)
            .Fixed(Entropy(0x42), 32)
            .Fixed(k.ppube, 64)
            .Sized(peer)
            .Bytes();
    };
    Write("api_kxpre", "valid", kxpre(kExact, kExact, bob));
    Write("api_kxpre", "R-63", kxpre(kExact, kExact - 1, bob));
    Write("api_kxpre", "null-r", kxpre(kNullBuffer, kExact, alice));

    // A key exchange between Alice (initiator) and Bob (responder).
    const auto pre = [&](const FuzzBytes& peer, FuzzBytes& r, FuzzBytes& R) {
        r.assign(32, 0);
        R.assign(64, 0);
        int rLen = 32, RLen = 64;
        Require(SM9_KeyExchangePre(k.ppube.data(), peer.data(), static_cast<int>(peer.size()), r.data(), &rLen,
                                   R.data(), &RLen) == SM9_OK,
                "key exchange pre-processing");
    };
    FuzzBytes rA, RA, rB, RB;
    pre(bob, rA, RA);
    pre(alice, rB, RB);
    // api_kx: role, nulls, modes, caps sk/s82/s83, entropy, Int32 klen, Fixed 64 ppube, Fixed 128 de02,
    // Fixed 64 RA, Fixed 64 RB, Sized IDA, Sized IDB, Sized r.
    const auto kx = [&](std::uint8_t role, std::uint8_t skCap, std::int32_t klen, const FuzzBytes& de02,
                        const FuzzBytes& r, const FuzzBytes& ra) {
        return FuzzInputWriter()
            .Byte(role)
            .Byte(0)
            .Byte(0)
            .Byte(skCap)
            .Byte(kExact)
            .Byte(kExact)
            .Fixed(Entropy(0), 32)
            .Int32(klen)
            .Fixed(k.ppube, 64)
            .Fixed(de02, 128)
            .Fixed(ra, 64)
            .Fixed(RB, 64)
            .Sized(alice)
            .Sized(bob)
            .Sized(r)
            .Bytes();
    };
    Write("api_kx", "initiator-16", kx(0, kExact, 16, ua.de02, rA, RA));
    Write("api_kx", "responder-16", kx(1, kExact, 16, ub.de02, rB, RA));
    Write("api_kx", "sk-15", kx(0, kExact - 1, 16, ua.de02, rA, RA));
    Write("api_kx", "klen-0", kx(1, kExact, 0, ub.de02, rB, RA));
    Write("api_kx", "klen-negative", kx(0, kExact, -1, ua.de02, rA, RA));
    Write("api_kx", "off-curve-RA", kx(0, kExact, 16, ua.de02, rA, Flipped(RA, 40)));
    Write("api_kx", "klen-1000", kx(1, kExact, 1000, ub.de02, rB, RA));

    // cli: arguments, each ended by a NUL.
    const auto cli = [](const std::vector<std::string>& args) {
        FuzzInputWriter w;
        for (const std::string& a : args) {
            w.Text(a).Byte(0);
        }
        return w.Bytes();
    };
    const std::string msk = Hex(k.msk), ppube = Hex(k.ppube), ppubs = Hex(k.ppubs);
    Write("cli", "genmaster", cli({"genmaster"}));
    Write("cli", "help", cli({"--help"}));
    Write("cli", "sign-help", cli({"sign", "--help"}));
    Write("cli", "userkey", cli({"userkey", "--msk", msk, "--id-text", "Alice"}));
    Write("cli", "userkey-hex-id", cli({"userkey", "--msk=" + msk, "--id", "41 6c 69 63 65"}));
    Write("cli", "sign", cli({"--trace", "sign", "--ppubs", ppubs, "--key", Hex(ua.ds), "--msg-text", "hello"}));
    Write("cli", "verify",
          cli({"verify", "--ppubs", ppubs, "--id-text", "Alice", "--msg", Hex(message), "--sig", Hex(sig)}));
    Write("cli", "encrypt", cli({"encrypt", "--ppube", ppube, "--id-text", "Bob", "--msg", "00ff", "--mode", "sm4"}));
    Write("cli", "decrypt",
          cli({"decrypt", "--ppube", ppube, "--key", Hex(ub.de03), "--id-text", "Bob", "--ct", Hex(ct0)}));
    Write("cli", "wrap", cli({"wrap", "--ppube", ppube, "--id", "426F62"}));
    Write("cli", "unwrap",
          cli({"unwrap", "--ppube", ppube, "--key", Hex(ub.de03), "--id-text", "Bob", "--enc", Hex(enc)}));
    Write("cli", "kx-pre", cli({"kx-pre", "--ppube", ppube, "--peer-id-text", "Bob"}));
    Write("cli", "kx",
          cli({"kx", "--ppube", ppube, "--key", Hex(ub.de02), "--ida-text", "Alice", "--idb-text", "Bob", "--klen",
               "16", "--r", Hex(rB), "--ra", Hex(RA), "--rb", Hex(RB), "--role", "responder"}));
    Write("cli", "bad-hex", cli({"userkey", "--msk", "0G", "--id-text", "Alice"}));
    Write("cli", "unknown", cli({"frobnicate", "--msk"}));

    // fixed_width: form, then the bytes.
    Write("fixed_width", "big32", Concat({0}, k.msk));
    Write("fixed_width", "fp2", Concat({1}, FuzzBytes(k.ppubs.begin(), k.ppubs.begin() + 64)));
    Write("fixed_width", "g1", Concat({2}, k.ppube));
    Write("fixed_width", "g1-infinity", Concat({2}, FuzzBytes(64, 0)));
    Write("fixed_width", "g2", Concat({3}, k.ppubs));
    Write("fixed_width", "g2-key", Concat({3}, ua.de02));

    // The same point with one coordinate slot raised by q (a second encoding that the decoders refuse).
    const auto raised = [](const FuzzBytes& encoding) {
        const Big& q = FuzzStandardParams().q;
        for (std::size_t slot = 0; slot < encoding.size() / 32; ++slot) {
            FuzzBytes out = encoding;
            if ((Big::FromBytes(out.data() + 32 * slot, 32) + q).ToBytes(out.data() + 32 * slot, 32)) {
                return out;
            }
        }
        return FuzzBytes();
    };
    for (int k = 1; k <= 4; ++k) {
        const SM9CurveParams_SW& params = FuzzStandardParams();
        FuzzBytes g1(64), g2(128);
        EncodeG1(Big(k) * params.P1, g1.data());
        EncodeG2(Big(k) * params.P2, g2.data());
        const FuzzBytes g1Raised = raised(g1), g2Raised = raised(g2);
        if (!g1Raised.empty()) {
            Write("fixed_width", "g1-raised-by-q-" + std::to_string(k), Concat({2}, g1Raised));
        }
        if (!g2Raised.empty()) {
            Write("fixed_width", "g2-raised-by-q-" + std::to_string(k), Concat({3}, g2Raised));
        }
        if (k == 1 && !g1Raised.empty()) {
            Write("api_wrap", "ppube-raised-by-q", wrapWith(g1Raised));
        }
    }

    // import: class, then a tagged encoding made from the same values.
    const auto exported = [](SM9Object& o) {
        FuzzBytes b(static_cast<std::size_t>(o.ExportSize(SM9_FORMAT_TAGGED)));
        Require(o.ExportChecked(SM9_FORMAT_TAGGED, b.data(), static_cast<int>(b.size())) == static_cast<int>(b.size()),
                "export");
        return b;
    };
    SM9CurveParams_SW params;
    Require(params.Setup(SM9TestContext()) == 1, "set-up");
    Write("import", "curve-params", Concat({0}, exported(params)));
    SM9ProxyMSK_SW mskObject;
    mskObject.ks = DecodeBig32(k.msk.data());
    Write("import", "msk", Concat({1}, exported(mskObject)));
    Write("import", "msk-one", FuzzBytes{1, 0, 0, 0, 1, 2, 0, 0, 0, 1, 1});
    SM9ProxyMPK_SW mpk;
    Require(DecodeG1(k.ppube.data(), mpk.ppube) && DecodeG2(k.ppubs.data(), mpk.ppubs), "mpk decode");
    Write("import", "mpk", Concat({2}, exported(mpk)));
    SM9ProxySK_SW sk;
    Require(DecodeG1(ua.ds.data(), sk.ds) && DecodeG2(ua.de02.data(), sk.de02) && DecodeG2(ua.de03.data(), sk.de03),
            "sk decode");
    Write("import", "sk", Concat({3}, exported(sk)));
    SM9ProxySGN_SW sgn;
    sgn.h = DecodeBig32(sig.data());
    Require(DecodeG1(sig.data() + 32, sgn.S), "signature decode");
    Write("import", "sgn", Concat({4}, exported(sgn)));
    SM9ProxyWRAP_SW wrapObject;
    Require(DecodeG1(enc.data(), wrapObject.point), "encapsulation decode");
    Write("import", "wrap", Concat({5}, exported(wrapObject)));
    SM9ProxyDATA_SW dataObject;
    dataObject.bytes.Set(static_cast<int>(key.size()), key.data());
    Write("import", "data", Concat({6}, exported(dataObject)));
    SM9ProxyDATA_SW emptyData;
    Write("import", "data-empty", Concat({6}, exported(emptyData)));
    SM9ProxyCipher_SW cipher;
    Require(DecodeG1(ct0.data(), cipher.C1), "ciphertext decode");
    std::copy(ct0.begin() + 64, ct0.begin() + 96, cipher.C3.begin());
    cipher.C2.Set(static_cast<int>(ct0.size() - 96), ct0.data() + 96);
    Write("import", "cipher", Concat({7}, exported(cipher)));
    SM9ProxyEXR_SW exr;
    Require(DecodeG1(RA.data(), exr.point), "R decode");
    Write("import", "exr", Concat({8}, exported(exr)));
    SM9ProxyEXR_SW infinity;
    Write("import", "exr-infinity", Concat({8}, exported(infinity)));
}

void HexSeeds() {
    // hex_decode: flags, Int32 capacity, the text.
    const auto decode = [](std::uint8_t flags, std::int32_t capacity, const std::string& text) {
        return FuzzInputWriter().Byte(flags).Int32(capacity).Text(text).Bytes();
    };
    Write("hex_decode", "0aFf", decode(0, 0, "0aFf"));
    Write("hex_decode", "G0", decode(0, 0, "G0"));
    Write("hex_decode", "space-1", decode(0, 0, " 1"));
    Write("hex_decode", "odd", decode(0, 0, "1 2"));
    Write("hex_decode", "crlf", decode(0, 0, "0A0\r\n"));
    Write("hex_decode", "chinese", decode(0, 0, "\xe4\xb8\xbb\xe7\xa7\x81\xe9\x92\xa5"));
    Write("hex_decode", "66-digits-in-32", decode(2, 32, std::string(66, '7')));
    Write("hex_decode", "size-query", decode(1, 0, "0011223344"));

    Write("hex_text", "spaces", Text("0a FF\r\n12"));
    Write("hex_text", "mixed-case", Text("0aFf"));
    Write("hex_text", "bad", Text("G0"));
    Write("hex_text", "odd", Text("abc"));
    Write("hex_text", "tab", Text("\t00\t01"));
    Write("hex_text", "key", Text("000130E78459D78545CB54C587E02CF480CE0B66340F319F348A1D5B1F2DC5F4"));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_corpus DIR\n");
        return 2;
    }
    g_root = argv[1];
    SM9SetTraceSink(nullptr);
    ApiSeeds(MasterKeys());
    HexSeeds();
    if (g_failures != 0) {
        return 1;
    }
    std::printf("make_corpus: seeds written under %s\n", g_root.string().c_str());
    return 0;
}
