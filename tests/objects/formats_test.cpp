// SPDX-License-Identifier: Apache-2.0
// The DER, PEM and PKCS#8 forms of the SM9 objects: the standard's examples in every form and both
// directions, the PrivateKeyInfo layout byte for byte, and password-protected keys read and written by
// OpenSSL's own PKCS#8 routines.
#include "objects/sm9_formats.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <string>
#include <vector>

#include "common/hex.h"
#include "common/standard_examples.h"
#include "common/vector_file.h"
#include "objects/pkcs8.h"
#include "system_params.h"

using namespace quorvane;

namespace {

using testsupport::Bytes;
using testsupport::FromHex;
using testsupport::LoadVectorRecord;
using testsupport::ToHex;

using Example = testsupport::StandardExamples;

// The values of the standard's signature, encryption, encapsulation and key-exchange examples.
const Example& Examples() {
    return testsupport::LoadStandardExamples();
}

const SM9CurveParams_SW& Params() {
    static const auto params = SM9FormatParameters();
    EXPECT_NE(params, nullptr);
    return *params;
}

SM9DecodeStatus Decode(const Bytes& data, SM9Kind kind, SM9Material& out, const std::string* password = nullptr) {
    std::string error;
    const SM9DecodeStatus status = SM9DecodeObject(data.data(), data.size(), kind, password, Params(), out, error);
    EXPECT_TRUE(status != SM9DecodeStatus::Invalid) << error;
    return status;
}

void Set(SM9Material& m, SM9Kind kind, const std::string& raw, const std::string& masterPublic = "", int enType = -1) {
    m.kind = kind;
    m.value = FromHex(raw);
    m.masterPublic = masterPublic.empty() ? Bytes{} : FromHex(masterPublic);
    m.enType = enType;
}

// One object of the examples: its raw form, what it carries, and its DER as the formats lay it out.
struct DerCase {
    const char* name;
    SM9Kind kind;
    std::string raw;
    int enType;
    std::string der;
    bool selfDescribing; // the DER alone says which kind it is
};

std::vector<DerCase> DerCases() {
    const Example& e = Examples();
    return {
        {"signature", SM9Kind::Signature, e.sig, -1, "30660420" + e.h + "03420004" + e.S, true},
        {"ciphertext-key-stream", SM9Kind::Ciphertext, e.c1 + e.c3Stream + e.c2Stream, 0,
         "307F020100034200"
         "04" +
             e.c1 + "0420" + e.c3Stream + "0414" + e.c2Stream,
         true},
        {"ciphertext-sm4", SM9Kind::Ciphertext, e.c1 + e.c3Sm4 + e.c2Sm4, 1,
         "30818B020101034200"
         "04" +
             e.c1 + "0420" + e.c3Sm4 + "0420" + e.c2Sm4,
         true},
        {"encapsulation", SM9Kind::Encapsulation, e.enc, -1, "03420004" + e.enc, false},
        {"sign-master-public-key", SM9Kind::SignMasterPublic, e.ppubs, -1, "3081850381820004" + e.ppubs, true},
        {"enc-master-public-key", SM9Kind::EncMasterPublic, e.ppube, -1, "304403420004" + e.ppube, true},
        // ks = 0001 30E7...: the INTEGER drops the leading zero byte.
        {"master-private-key", SM9Kind::Msk, e.ks, -1, "021F" + e.ks.substr(2), true},
        {"sign-key", SM9Kind::SignKey, e.ds, -1, "03420004" + e.ds, false},
        {"enc-key", SM9Kind::EncKey, e.de, -1, "0381820004" + e.de, false},
        {"exch-key", SM9Kind::ExchKey, e.deExch, -1, "0381820004" + e.deExch, false},
    };
}

TEST(Formats, EveryExampleObjectInDerBothDirections) {
    for (const DerCase& c : DerCases()) {
        SCOPED_TRACE(c.name);
        SM9Material raw;
        Set(raw, c.kind, c.raw, "", c.enType);
        Bytes der;
        std::string error;
        ASSERT_TRUE(SM9EncodeDer(raw, der, error)) << error;
        EXPECT_EQ(ToHex(der), c.der);

        SM9Material back;
        ASSERT_EQ(Decode(FromHex(c.der), c.kind, back), SM9DecodeStatus::Ok);
        EXPECT_EQ(ToHex(back.value), c.raw);
        EXPECT_EQ(back.form, SM9Form::Der);
        EXPECT_EQ(back.enType, c.enType);
        if (c.selfDescribing) {
            SM9Material named;
            ASSERT_EQ(Decode(FromHex(c.der), SM9Kind::Unknown, named), SM9DecodeStatus::Ok);
            EXPECT_EQ(named.kind, c.kind);
            EXPECT_EQ(ToHex(named.value), c.raw);
        }
        // The raw form reads back as itself.
        SM9Material again;
        ASSERT_EQ(Decode(FromHex(c.raw), c.kind, again), SM9DecodeStatus::Ok);
        EXPECT_EQ(again.form, SM9Form::Raw);
        EXPECT_EQ(ToHex(again.value), c.raw);
    }
}

TEST(Formats, MasterPublicKeysAreReadBareAndInASequence) {
    const Example& e = Examples();
    for (const auto& [kind, bare, raw] : {std::tuple{SM9Kind::SignMasterPublic, "0381820004" + e.ppubs, e.ppubs},
                                          std::tuple{SM9Kind::EncMasterPublic, "03420004" + e.ppube, e.ppube}}) {
        SM9Material m;
        ASSERT_EQ(Decode(FromHex(bare), kind, m), SM9DecodeStatus::Ok);
        EXPECT_EQ(ToHex(m.value), raw);
    }
}

// PrivateKeyInfo { 0, { 1.2.156.10197.1.302.1 }, OCTET STRING { SEQUENCE { ds BIT STRING, Ppub-s BIT STRING } } }
// for the example's signing key, written out byte for byte.
TEST(Formats, PrivateKeyInfoOfASigningKey) {
    const Example& e = Examples();
    const std::string expected =
        "3081DF020100300B06092A811CCF5501822E010481CC3081C903420004" + e.ds + "0381820004" + e.ppubs;
    SM9Material key;
    Set(key, SM9Kind::SignKey, e.ds, e.ppubs);
    Bytes der;
    std::string error;
    ASSERT_TRUE(SM9EncodeDer(key, der, error)) << error;
    EXPECT_EQ(ToHex(der), expected);

    // OpenSSL reads it as a PrivateKeyInfo with that algorithm.
    const unsigned char* p = der.data();
    PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(der.size()));
    ASSERT_NE(info, nullptr);
    const ASN1_OBJECT* algorithm = nullptr;
    ASSERT_EQ(PKCS8_pkey_get0(&algorithm, nullptr, nullptr, nullptr, info), 1);
    char dotted[64];
    OBJ_obj2txt(dotted, sizeof dotted, algorithm, 1);
    EXPECT_STREQ(dotted, "1.2.156.10197.1.302.1");
    PKCS8_PRIV_KEY_INFO_free(info);

    SM9Material back;
    ASSERT_EQ(Decode(der, SM9Kind::Unknown, back), SM9DecodeStatus::Ok);
    EXPECT_EQ(back.kind, SM9Kind::SignKey);
    EXPECT_EQ(ToHex(back.value), e.ds);
    EXPECT_EQ(ToHex(back.masterPublic), e.ppubs);
}

struct PemCase {
    const char* name;
    SM9Kind kind;
    std::string raw;
    std::string masterPublic;
    int enType;
    const char* label;
};

std::vector<PemCase> PemCases() {
    const Example& e = Examples();
    return {
        {"signature", SM9Kind::Signature, e.sig, "", -1, "SM9 SIGNATURE"},
        {"ciphertext", SM9Kind::Ciphertext, e.c1 + e.c3Sm4 + e.c2Sm4, "", 1, "SM9 CIPHERTEXT"},
        {"encapsulation", SM9Kind::Encapsulation, e.enc, "", -1, "SM9 KEY ENCAPSULATION"},
        {"ppubs", SM9Kind::SignMasterPublic, e.ppubs, "", -1, "SM9 SIGN MASTER PUBLIC KEY"},
        {"ppube", SM9Kind::EncMasterPublic, e.ppube, "", -1, "SM9 ENC MASTER PUBLIC KEY"},
        {"sign-master-key", SM9Kind::Msk, e.ks, e.ppubs, -1, "SM9 SIGN MASTER KEY"},
        {"sign-key", SM9Kind::SignKey, e.ds, e.ppubs, -1, "SM9 SIGN PRIVATE KEY"},
        {"enc-key", SM9Kind::EncKey, e.de, e.ppube, -1, "SM9 ENC PRIVATE KEY"},
        {"exch-key", SM9Kind::ExchKey, e.deExch, e.ppubeExch, -1, "SM9 EXCH PRIVATE KEY"},
    };
}

TEST(Formats, EveryKindInPemBothDirections) {
    for (const PemCase& c : PemCases()) {
        SCOPED_TRACE(c.name);
        SM9Material m;
        Set(m, c.kind, c.raw, c.masterPublic, c.enType);
        std::string pem;
        std::string error;
        ASSERT_TRUE(SM9EncodePem(m, nullptr, pkcs8::kWriteIterations, pem, error)) << error;
        EXPECT_EQ(pem.rfind(std::string("-----BEGIN ") + c.label + "-----\n", 0), 0u) << pem;
        SM9Material back;
        ASSERT_EQ(Decode(Bytes(pem.begin(), pem.end()), SM9Kind::Unknown, back), SM9DecodeStatus::Ok);
        EXPECT_EQ(back.kind, c.kind);
        EXPECT_EQ(back.form, SM9Form::Pem);
        EXPECT_EQ(ToHex(back.value), c.raw);
        EXPECT_EQ(ToHex(back.masterPublic), c.masterPublic);
        EXPECT_EQ(back.enType, c.enType);
    }
}

TEST(Formats, AMasterKeyIsRefusedWithAMasterPublicKeyOfAnotherKs) {
    const Example& e = Examples();
    SM9Material wrong;
    // The encryption example's ks with the signature example's Ppub-s.
    Set(wrong, SM9Kind::Msk, LoadVectorRecord("sm9_enc.vec", "Encryption").at("MasterPrivateKey"), e.ppubs);
    Bytes der;
    std::string error;
    ASSERT_TRUE(SM9EncodeDer(wrong, der, error));
    SM9Material back;
    EXPECT_EQ(SM9DecodeObject(der.data(), der.size(), SM9Kind::Msk, nullptr, Params(), back, error),
              SM9DecodeStatus::Invalid);
    EXPECT_NE(error.find("does not belong to ks"), std::string::npos) << error;
}

// 32 bytes are the raw form of ks; a ks in [2^232, 2^240) would have a 32-byte INTEGER, so its bare DER is
// not written (it would read back as another ks).
TEST(Formats, AKsWhoseIntegerWouldBeThirtyTwoBytesIsNotWrittenBare) {
    const std::string ks = "0000" + std::string(58, '1') + "01";
    SM9Material m;
    Set(m, SM9Kind::Msk, ks);
    Bytes der;
    std::string error;
    EXPECT_FALSE(SM9EncodeDer(m, der, error));
    EXPECT_NE(error.find("32-byte DER INTEGER"), std::string::npos) << error;
    SM9Material read;
    ASSERT_EQ(Decode(FromHex("021E" + ks.substr(4)), SM9Kind::Msk, read), SM9DecodeStatus::Ok);
    EXPECT_EQ(read.form, SM9Form::Raw);
    // With a byte more of magnitude the INTEGER is 33 bytes and written.
    Set(m, SM9Kind::Msk, "00" + std::string(60, '1') + "01");
    ASSERT_TRUE(SM9EncodeDer(m, der, error)) << error;
    EXPECT_EQ(der.size(), 33u);
}

// Raw bytes one byte too long whose first bytes happen to read as a DER header (30 19: a SEQUENCE of 25
// bytes): the error names the length first, with what the DER reading found after it; a real DER element
// that fails keeps its own error alone.
TEST(Formats, AWrongLengthThatStartsLikeDerIsReportedAsTheLength) {
    struct Case {
        const char* name;
        std::string hex;
        SM9Kind kind;
        const char* error;
    };
    const Case cases[] = {
        {"sequence header", "3019" + std::string(62, '1'), SM9Kind::Msk,
         "is 32 bytes (64 hex digits), got 33; read as DER, at offset 0"},
        {"integer header", "0240" + std::string(62, '1'), SM9Kind::Msk, "is 32 bytes (64 hex digits), got 33"},
        {"bit string header", "0350" + std::string(126, 'a'), SM9Kind::SignKey, "is 64 bytes (128 hex digits), got 65"},
    };
    for (const Case& c : cases) {
        SM9Material out;
        std::string error;
        const Bytes data = FromHex(c.hex);
        EXPECT_EQ(SM9DecodeObject(data.data(), data.size(), c.kind, nullptr, Params(), out, error),
                  SM9DecodeStatus::Invalid)
            << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
    // A whole INTEGER of the wrong kind is DER, and its own error stays alone.
    SM9Material out;
    std::string error;
    const Bytes whole = FromHex("0201" "05");
    EXPECT_EQ(SM9DecodeObject(whole.data(), whole.size(), SM9Kind::SignKey, nullptr, Params(), out, error),
              SM9DecodeStatus::Invalid);
    EXPECT_EQ(error.find("hex digits), got"), std::string::npos) << error;
}

TEST(Formats, MasterPublicKeysOfTheExampleKs) {
    SM9Bytes ppube, ppubs;
    ASSERT_TRUE(SM9MasterPublicKeys(FromHex(Examples().ks), Params(), ppube, ppubs));
    EXPECT_EQ(ToHex(ppubs), Examples().ppubs);
}

// --- PKCS#8 with PBES2 --------------------------------------------------------------------------------------

// OpenSSL 3.0 has no name for hmacWithSM3: the test gives it one and tells the PBE table that its digest is
// SM3, so that OpenSSL's own PKCS#8 routines run PBKDF2 with HMAC-SM3.
int HmacSM3Nid() {
    static const int nid = [] {
        int n = OBJ_txt2nid("1.2.156.10197.1.401.2");
        if (n == NID_undef) {
            n = OBJ_create("1.2.156.10197.1.401.2", "hmacWithSM3-test", "hmacWithSM3 (test)");
        }
        EXPECT_EQ(EVP_PBE_alg_add_type(EVP_PBE_TYPE_PRF, n, -1, NID_sm3, nullptr), 1);
        return n;
    }();
    return nid;
}

void SignKey(SM9Material& key) {
    Set(key, SM9Kind::SignKey, Examples().ds, Examples().ppubs);
}

TEST(Pkcs8, OpenSslDecryptsTheEncryptedKeyToItsPrivateKeyInfo) {
    HmacSM3Nid();
    SM9Material key;
    SignKey(key);
    Bytes encrypted, info;
    std::string error;
    ASSERT_TRUE(SM9EncodeEncryptedDer(key, "correct horse", pkcs8::kWriteIterations, encrypted, error)) << error;
    ASSERT_TRUE(SM9EncodeDer(key, info, error));

    const unsigned char* p = encrypted.data();
    X509_SIG* sig = d2i_X509_SIG(nullptr, &p, static_cast<long>(encrypted.size()));
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(p, encrypted.data() + encrypted.size());
    PKCS8_PRIV_KEY_INFO* decrypted = PKCS8_decrypt(sig, "correct horse", 13);
    ASSERT_NE(decrypted, nullptr);
    unsigned char* out = nullptr;
    const int length = i2d_PKCS8_PRIV_KEY_INFO(decrypted, &out);
    ASSERT_GT(length, 0);
    EXPECT_EQ(ToHex(out, static_cast<std::size_t>(length)), ToHex(info));
    OPENSSL_free(out);
    PKCS8_PRIV_KEY_INFO_free(decrypted);
    EXPECT_EQ(PKCS8_decrypt(sig, "correct horsE", 13), nullptr);
    X509_SIG_free(sig);
}

// A file OpenSSL writes (here with 2048 iterations and no keyLength) opens, as one with any count does.
TEST(Pkcs8, WhatOpenSslEncryptsOpens) {
    SM9Material key;
    SignKey(key);
    Bytes info;
    std::string error;
    ASSERT_TRUE(SM9EncodeDer(key, info, error));
    const unsigned char* p = info.data();
    PKCS8_PRIV_KEY_INFO* plain = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(info.size()));
    ASSERT_NE(plain, nullptr);
    unsigned char salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char iv[16] = {0};
    X509_ALGOR* algorithm = PKCS5_pbe2_set_iv(EVP_sm4_cbc(), 2048, salt, sizeof salt, iv, HmacSM3Nid());
    ASSERT_NE(algorithm, nullptr);
    X509_SIG* sig = PKCS8_set0_pbe("pw", 2, plain, algorithm);
    ASSERT_NE(sig, nullptr);
    unsigned char* der = nullptr;
    const int length = i2d_X509_SIG(sig, &der);
    ASSERT_GT(length, 0);
    const Bytes file(der, der + length);
    OPENSSL_free(der);
    X509_SIG_free(sig);
    PKCS8_PRIV_KEY_INFO_free(plain);

    const std::string password = "pw";
    SM9Material back;
    ASSERT_EQ(Decode(file, SM9Kind::SignKey, back, &password), SM9DecodeStatus::Ok);
    EXPECT_TRUE(back.encrypted);
    EXPECT_EQ(ToHex(back.value), Examples().ds);
    EXPECT_EQ(ToHex(back.masterPublic), Examples().ppubs);
}

TEST(Pkcs8, OpensWithItsPasswordAndWithNothingElse) {
    SM9Material key;
    Set(key, SM9Kind::EncKey, Examples().de, Examples().ppube);
    const std::string password = "s3cret";
    for (const std::uint32_t iterations : {1u, 1000u, pkcs8::kWriteIterations}) {
        SCOPED_TRACE(iterations);
        std::string pem, error;
        ASSERT_TRUE(SM9EncodePem(key, &password, iterations, pem, error)) << error;
        EXPECT_EQ(pem.rfind("-----BEGIN ENCRYPTED SM9 ENC PRIVATE KEY-----\n", 0), 0u);
        const Bytes file(pem.begin(), pem.end());

        SM9Material opened;
        ASSERT_EQ(Decode(file, SM9Kind::EncKey, opened, &password), SM9DecodeStatus::Ok);
        EXPECT_EQ(ToHex(opened.value), Examples().de);

        SM9Material locked;
        EXPECT_EQ(Decode(file, SM9Kind::EncKey, locked), SM9DecodeStatus::NeedsPassword);
        EXPECT_TRUE(locked.value.empty());
        const std::vector<std::string> wrongPasswords = {"", "s3cre", "s3cret ", "S3cret", std::string(200, 'x')};
        for (const std::string& wrong : wrongPasswords) {
            SM9Material refused;
            std::string message;
            EXPECT_EQ(SM9DecodeObject(file.data(), file.size(), SM9Kind::EncKey, &wrong, Params(), refused, message),
                      SM9DecodeStatus::WrongPassword)
                << wrong;
            EXPECT_EQ(message, kSM9WrongPassword);
            EXPECT_TRUE(refused.value.empty());
        }
    }
}

TEST(Pkcs8, EachWriteHasAFreshSaltAndIv) {
    SM9Material key;
    SignKey(key);
    Bytes first, second;
    std::string error;
    ASSERT_TRUE(SM9EncodeEncryptedDer(key, "pw", 1, first, error));
    ASSERT_TRUE(SM9EncodeEncryptedDer(key, "pw", 1, second, error));
    pkcs8::Encrypted a, b;
    ASSERT_TRUE(pkcs8::ParseEncrypted(first.data(), first.size(), a, error, nullptr)) << error;
    ASSERT_TRUE(pkcs8::ParseEncrypted(second.data(), second.size(), b, error, nullptr)) << error;
    EXPECT_EQ(a.salt.size(), pkcs8::kSaltBytes);
    EXPECT_NE(a.salt, b.salt);
    EXPECT_NE(a.iv, b.iv);
    EXPECT_NE(a.ciphertext, b.ciphertext);
}

} // namespace
