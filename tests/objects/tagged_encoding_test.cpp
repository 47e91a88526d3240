// SPDX-License-Identifier: Apache-2.0
// The tagged encoding (format 0) and its hexadecimal text (format 1) of every
// object class.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/hex.h"
#include "common/vector_file.h"
#include "core/trace.h"
#include "objects/fixed_width.h"
#include "objects/sm9_objects.h"
#include "system_params.h"

using namespace quorvane;

namespace {

using objecttest::HexBig;
using objecttest::SystemParams;
using testsupport::Bytes;
using testsupport::FromHex;
using testsupport::ToHex;

// Reference encoder on hexadecimal text: a field of the tagged encoding is its
// 4-byte big-endian length followed by the bytes. Numbers lose their leading
// zero bytes first.
std::string Field(const std::string& hexBytes) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%08X", static_cast<unsigned>(hexBytes.size() / 2));
    return prefix + hexBytes;
}
// A C3 value: the number `low` as 32 big-endian bytes.
SM9Digest SmallDigest(std::uint8_t low) {
    SM9Digest digest{};
    digest[31] = low;
    return digest;
}
std::string NumberField(std::string hex) {
    while (hex.size() >= 2 && hex.compare(0, 2, "00") == 0) {
        hex.erase(0, 2);
    }
    return Field(hex);
}
// A fixed-width point (64 or 128 bytes) as its tagged fields: one number field
// per 32-byte slot.
std::string PointFields(const std::string& fixedWidthHex) {
    if (fixedWidthHex.find_first_not_of('0') == std::string::npos) {
        return std::string(fixedWidthHex.size() / 64 * 8,
                           '0'); // infinity: zero-length fields
    }
    std::string out;
    for (std::size_t i = 0; i < fixedWidthHex.size(); i += 64) {
        out += NumberField(fixedWidthHex.substr(i, 64));
    }
    return out;
}

Bytes ExportBytes(SM9Object& object) {
    Bytes out(static_cast<std::size_t>(object.ExportSize(SM9_FORMAT_TAGGED)));
    EXPECT_EQ(object.Export(SM9_FORMAT_TAGGED, out.data(), static_cast<int>(out.size())), static_cast<int>(out.size()));
    return out;
}
std::string ExportHex(SM9Object& object) {
    return ToHex(ExportBytes(object));
}

int ImportBytes(SM9Object& object, const Bytes& data) {
    return object.Import(SM9_FORMAT_TAGGED, data.data(), static_cast<int>(data.size()));
}

const testsupport::VectorRecord& SignRecord() {
    static const testsupport::VectorRecord record = testsupport::LoadVectorRecord("sm9_sign.vec", "Sign");
    return record;
}

void CopySystemParams(SM9CurveParams_SW& target) {
    const SM9CurveParams_SW& params = SystemParams();
    target.t = params.t;
    target.cid = params.cid;
    target.q = params.q;
    target.a = params.a;
    target.b = params.b;
    target.cf = params.cf;
    target.N = params.N;
    target.k = params.k;
    target.P1 = params.P1;
    target.P2 = params.P2;
    target.eid = params.eid;
}

TEST(TaggedEncoding, MasterPrivateKeyOne) {
    SM9ProxyMSK_SW msk;
    msk.ks = Big(1);
    EXPECT_EQ(msk.ExportSize(SM9_FORMAT_TAGGED), 10);
    EXPECT_EQ(msk.ExportSize(SM9_FORMAT_HEX), 20);
    EXPECT_EQ(ExportHex(msk), "00000001020000000101");

    SM9ProxyMSK_SW back;
    EXPECT_EQ(ImportBytes(back, FromHex("00000001020000000101")), 1);
    EXPECT_EQ(back.ks, Big(1));
    EXPECT_EQ(back.type, SM9_TYPE_MSK);
}

TEST(TaggedEncoding, ZeroNumberIsAnEmptyField) {
    SM9ProxyMSK_SW zero;
    EXPECT_EQ(ExportHex(zero), "0000000102"
                               "00000000");

    SM9ProxyMSK_SW back;
    back.ks = Big(5);
    EXPECT_EQ(ImportBytes(back, FromHex("000000010200000000")), 1);
    EXPECT_TRUE(back.ks.IsZero());
}

TEST(TaggedEncoding, EmptyByteStringsExportButDoNotImport) {
    SM9ProxyDATA_SW empty;
    EXPECT_EQ(ExportHex(empty), "0000000108"
                                "00000000");
    SM9ProxyDATA_SW back;
    EXPECT_EQ(ImportBytes(back, FromHex("000000010800000000")), 0);
    EXPECT_EQ(back.bytes.Length(), 0);

    SystemParams();
    SM9ProxyCipher_SW cipher;
    cipher.C3 = SmallDigest(0x77);
    const Bytes encoding = ExportBytes(cipher);
    EXPECT_EQ(ToHex(encoding), "0000000109"
                               "00000000"
                               "00000000"
                               "0000000177"
                               "00000000");
    SM9ProxyCipher_SW cipherBack;
    EXPECT_EQ(ImportBytes(cipherBack, encoding), 0);
    // Fields read before the failure stay stored.
    EXPECT_EQ(cipherBack.C3, SmallDigest(0x77));
}

TEST(TaggedEncoding, HexTextIntoExactAndShortBuffers) {
    SM9ProxyMSK_SW msk;
    msk.ks = Big(1);
    std::vector<std::uint8_t> buffer(24, 0xAA);

    EXPECT_EQ(msk.Export(SM9_FORMAT_HEX, buffer.data(), 20), 20);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 20), "00000001020000000101");
    EXPECT_EQ(buffer[20],
              0xAA); // no terminating zero, nothing after the 2n characters

    std::vector<std::uint8_t> shortBuffer(24, 0xAA);
    EXPECT_EQ(msk.Export(SM9_FORMAT_HEX, shortBuffer.data(), 19), 20);
    EXPECT_EQ(shortBuffer, std::vector<std::uint8_t>(24, 0xAA));
    EXPECT_EQ(msk.Export(SM9_FORMAT_HEX, nullptr, 100), 20);

    // Upper-case digits.
    msk.ks = Big(0xABCDEF);
    EXPECT_EQ(msk.Export(SM9_FORMAT_HEX, buffer.data(), 24), 24);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "000000010200000003ABCDEF");
}

TEST(TaggedEncoding, ShortTaggedBufferReceivesOnlyTheFieldsThatFit) {
    SM9ProxyMSK_SW msk;
    msk.ks = Big(1);
    std::vector<std::uint8_t> buffer(10, 0xAA);
    EXPECT_EQ(msk.Export(SM9_FORMAT_TAGGED, buffer.data(), 7), 10);
    EXPECT_EQ(ToHex(buffer), "0000000102AAAAAAAAAA");
}

TEST(TaggedEncoding, ExportCheckedWritesOnlyAWholeEncoding) {
    SM9ProxyMSK_SW msk;
    msk.ks = Big(1);
    std::vector<std::uint8_t> buffer(20, 0xAA);
    EXPECT_EQ(msk.ExportChecked(SM9_FORMAT_TAGGED, nullptr, 10), 0);
    EXPECT_EQ(msk.ExportChecked(SM9_FORMAT_TAGGED, buffer.data(), 9), 0);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(20, 0xAA));
    EXPECT_EQ(msk.ExportChecked(SM9_FORMAT_TAGGED, buffer.data(), 10), 10);
    EXPECT_EQ(ToHex(buffer.data(), 10), "00000001020000000101");
    EXPECT_EQ(msk.ExportChecked(SM9_FORMAT_HEX, buffer.data(), 19), 0);
    EXPECT_EQ(msk.ExportChecked(SM9_FORMAT_HEX, buffer.data(), 20), 20);
}

TEST(TaggedEncoding, OtherFormatsAndNullDataAreRefused) {
    SM9ProxyMSK_SW msk;
    msk.ks = Big(1);
    std::vector<std::uint8_t> buffer(40, 0xAA);
    EXPECT_EQ(msk.Export(2, buffer.data(), 40), 0);
    EXPECT_EQ(msk.Export(-1, buffer.data(), 40), 0);
    EXPECT_EQ(msk.ExportSize(2), 0);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(40, 0xAA));

    const Bytes encoding = FromHex("00000001020000000101");
    const std::string text = "00000001020000000101";
    SM9ProxyMSK_SW back;
    EXPECT_EQ(
        back.Import(SM9_FORMAT_HEX, reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<int>(text.size())),
        0);
    EXPECT_EQ(back.Import(SM9_FORMAT_TAGGED, nullptr, 10), 0);
    EXPECT_EQ(back.Import(7, encoding.data(), static_cast<int>(encoding.size())), 0);
    EXPECT_TRUE(back.ks.IsZero());
}

TEST(TaggedEncoding, LengthRunningPastTheInputFails) {
    const char* cases[] = {
        "",                     // no tag
        "000000",               // a cut length prefix
        "0000000102",           // tag only, ks missing
        "000000010200000002AB", // ks claims 2 bytes, holds 1
        "0000000102FFFFFFFF01", // a length that does not fit an int
        "00000005020000000101", // the tag claims 5 bytes
    };
    for (const char* hex : cases) {
        SM9ProxyMSK_SW msk;
        EXPECT_EQ(ImportBytes(msk, FromHex(hex)), 0) << hex;
    }
    // The length given to Import bounds the read, whatever the buffer holds
    // beyond it.
    const Bytes whole = FromHex("00000001020000000101");
    SM9ProxyMSK_SW msk;
    EXPECT_EQ(msk.Import(SM9_FORMAT_TAGGED, whole.data(), 9), 0);
}

TEST(TaggedEncoding, TheTagIsTakenFromTheData) {
    SM9ProxyMSK_SW msk;
    EXPECT_EQ(ImportBytes(msk, FromHex("00000001070000000101")), 1);
    EXPECT_EQ(msk.type, 7);
}

TEST(TaggedEncoding, EqualsComparesEncodings) {
    SM9ProxyMSK_SW a, b, c;
    a.ks = Big(0x1234);
    b.ks = Big(0x1234);
    c.ks = Big(0x1235);
    EXPECT_EQ(a.Equals(b), 1);
    EXPECT_EQ(b.Equals(a), 1);
    EXPECT_EQ(a.Equals(c), 0);

    SystemParams();
    SM9ProxyWRAP_SW wrap;
    SM9ProxyEXR_SW exr;
    wrap.point = SystemParams().P1;
    exr.point = SystemParams().P1;
    EXPECT_EQ(wrap.Equals(exr), 0); // same point, different tags
    SM9ProxyWRAP_SW wrap2;
    wrap2.point = Big(2) * SystemParams().P1;
    wrap2.point -= SystemParams().P1; // P1 again, in projective form
    EXPECT_EQ(wrap.Equals(wrap2), 1);
}

// Known answers: fields in the documented order, checked against a reference
// encoder on the vector text.
TEST(TaggedEncoding, MasterPublicKeyWritesPpubeBeforePpubs) {
    const SM9CurveParams_SW& params = SystemParams();
    SM9ProxyMPK_SW mpk;
    ECn2 ppubs;
    ASSERT_TRUE(DecodeG2(FromHex(SignRecord().at("MasterPublicKeySign")).data(), ppubs));
    mpk.ppubs = ppubs;
    mpk.ppube = params.P1;
    const std::string p1 = testsupport::LoadVectorRecord("sm9_params.vec", "Params").at("P1");
    const std::string expected =
        NumberField("03") + PointFields(p1) + PointFields(SignRecord().at("MasterPublicKeySign"));
    EXPECT_EQ(ExportHex(mpk), expected);

    SM9ProxyMPK_SW back;
    EXPECT_EQ(ImportBytes(back, FromHex(expected)), 1);
    EXPECT_TRUE(back.ppube == params.P1);
    EXPECT_TRUE(back.ppubs == ppubs);
}

TEST(TaggedEncoding, UserKeyWritesDsThenDe02ThenDe03) {
    const SM9CurveParams_SW& params = SystemParams();
    const std::string dsHex = SignRecord().at("SignPrivateKey");
    const std::string p2 = testsupport::LoadVectorRecord("sm9_params.vec", "Params").at("P2");
    SM9ProxySK_SW sk;
    ASSERT_TRUE(DecodeG1(FromHex(dsHex).data(), sk.ds));
    sk.de02 = params.P2;
    // de03 stays at infinity: four zero-length fields at the end.
    const std::string expected = NumberField("04") + PointFields(dsHex) + PointFields(p2) + std::string(32, '0');
    EXPECT_EQ(ExportHex(sk), expected);

    SM9ProxySK_SW back;
    EXPECT_EQ(ImportBytes(back, FromHex(expected)), 1);
    EXPECT_TRUE(back.ds == sk.ds);
    EXPECT_TRUE(back.de02 == params.P2);
    EXPECT_TRUE(back.de03.IsInfinity());
}

TEST(TaggedEncoding, SignatureAndCiphertextFieldOrder) {
    SystemParams();
    SM9ProxySGN_SW sgn;
    sgn.h = HexBig(SignRecord().at("H"));
    ASSERT_TRUE(DecodeG1(FromHex(SignRecord().at("S")).data(), sgn.S));
    EXPECT_EQ(ExportHex(sgn),
              NumberField("06") + NumberField(SignRecord().at("H")) + PointFields(SignRecord().at("S")));

    SM9ProxyCipher_SW cipher;
    cipher.C1 = sgn.S;
    cipher.C3 = SmallDigest(0xC3);
    const std::uint8_t c2[] = {'a', 'b', 'c'};
    cipher.C2.Set(3, c2);
    EXPECT_EQ(ExportHex(cipher),
              NumberField("09") + PointFields(SignRecord().at("S")) + NumberField("C3") + Field("616263"));

    SM9ProxyDATA_SW data;
    data.bytes.Set(3, c2);
    EXPECT_EQ(ExportHex(data), NumberField("08") + Field("616263"));
    SM9ProxyDATA_SW dataBack;
    EXPECT_EQ(ImportBytes(dataBack, ExportBytes(data)), 1);
    ASSERT_EQ(dataBack.bytes.Length(), 3);
    EXPECT_EQ(ToHex(dataBack.bytes.Bytes(), 3), "616263");
}

TEST(TaggedEncoding, SystemParametersImportWithTheirTrace) {
    const auto record = testsupport::LoadVectorRecord("sm9_params.vec", "Params");
    SM9CurveParams_SW params;
    CopySystemParams(params);
    const std::string expected = NumberField("01") + NumberField(record.at("t")) + NumberField("12") +
                                 NumberField(record.at("q")) + NumberField("00") + NumberField("05") +
                                 NumberField("01") + NumberField(record.at("N")) + NumberField("0C") +
                                 PointFields(record.at("P1")) + PointFields(record.at("P2")) + NumberField("04");
    EXPECT_EQ(ExportHex(params), expected);

    SM9CurveParams_SW back;
    std::ostringstream trace;
    {
        SM9ScopedTraceSink sink(&trace);
        ASSERT_EQ(ImportBytes(back, FromHex(expected)), 1);
    }
    EXPECT_EQ(back.Equals(params), 1);
    EXPECT_TRUE(back.P2 == SystemParams().P2);
    const std::string text = trace.str();
    std::vector<std::string> labels;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        labels.push_back(line.substr(0, line.find(':') + 1));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"q:", "N:", "cf:", "k:", "P1:", "P2:", "a:", "b:"}));
    EXPECT_NE(text.find("q:" + record.at("q") + "\n"), std::string::npos);
    EXPECT_NE(text.find("k:C\n"), std::string::npos);
}

// Every class, with random field values (fixed seed) and as constructed:
// export, import into a fresh object, and the same encoding comes back. Every
// proper prefix of an encoding fails to import.
struct ClassCase {
    const char* name;
    std::function<std::unique_ptr<SM9Object>()> make;
    std::function<void(SM9Object&, std::mt19937_64&)> fill;
    bool emptyImports; // the constructed object's encoding imports (byte strings
                       // must not be empty)
};

Big RandomBelowN(std::mt19937_64& rng) {
    std::uint8_t bytes[32];
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(rng());
    }
    return Big::Mod(Big::FromBytes(bytes, sizeof bytes), SystemParams().N);
}
ECn RandomG1(std::mt19937_64& rng) {
    return RandomBelowN(rng) * SystemParams().P1;
}
ECn2 RandomG2(std::mt19937_64& rng) {
    return RandomBelowN(rng) * SystemParams().P2;
}
void RandomBytes(SM9Data& data, std::mt19937_64& rng) {
    std::vector<std::uint8_t> bytes(1 + rng() % 70);
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(rng());
    }
    data.Set(static_cast<int>(bytes.size()), bytes.data());
}

template <typename T> T& As(SM9Object& object) {
    return static_cast<T&>(object);
}

std::vector<ClassCase> AllClasses() {
    return {
        // The constructed parameters (q = 0) cannot register their curve, so they do not import.
        {"SM9CurveParams_SW", [] { return std::make_unique<SM9CurveParams_SW>(); },
         [](SM9Object& o, std::mt19937_64&) { CopySystemParams(As<SM9CurveParams_SW>(o)); }, false},
        {"SM9ProxyMSK_SW", [] { return std::make_unique<SM9ProxyMSK_SW>(); },
         [](SM9Object& o, std::mt19937_64& rng) { As<SM9ProxyMSK_SW>(o).ks = RandomBelowN(rng); }, true},
        {"SM9ProxyMPK_SW", [] { return std::make_unique<SM9ProxyMPK_SW>(); },
         [](SM9Object& o, std::mt19937_64& rng) {
             As<SM9ProxyMPK_SW>(o).ppubs = RandomG2(rng);
             As<SM9ProxyMPK_SW>(o).ppube = RandomG1(rng);
         },
         true},
        {"SM9ProxySK_SW", [] { return std::make_unique<SM9ProxySK_SW>(); },
         [](SM9Object& o, std::mt19937_64& rng) {
             As<SM9ProxySK_SW>(o).ds = RandomG1(rng);
             As<SM9ProxySK_SW>(o).de02 = RandomG2(rng);
             As<SM9ProxySK_SW>(o).de03 = RandomG2(rng);
         },
         true},
        {"SM9ProxySGN_SW", [] { return std::make_unique<SM9ProxySGN_SW>(); },
         [](SM9Object& o, std::mt19937_64& rng) {
             As<SM9ProxySGN_SW>(o).h = RandomBelowN(rng);
             As<SM9ProxySGN_SW>(o).S = RandomG1(rng);
         },
         true},
        {"SM9ProxyWRAP_SW", [] { return std::make_unique<SM9ProxyWRAP_SW>(); },
         [](SM9Object& o, std::mt19937_64& rng) { As<SM9ProxyWRAP_SW>(o).point = RandomG1(rng); }, true},
        {"SM9ProxyDATA_SW", [] { return std::make_unique<SM9ProxyDATA_SW>(); },
         [](SM9Object& o, std::mt19937_64& rng) { RandomBytes(As<SM9ProxyDATA_SW>(o).bytes, rng); }, false},
        {"SM9ProxyCipher_SW", [] { return std::make_unique<SM9ProxyCipher_SW>(); },
         [](SM9Object& o, std::mt19937_64& rng) {
             As<SM9ProxyCipher_SW>(o).C1 = RandomG1(rng);
             // Any 32 bytes, with up to three leading zero bytes the encoding leaves out.
             SM9Digest& c3 = As<SM9ProxyCipher_SW>(o).C3;
             for (auto& byte : c3) {
                 byte = static_cast<std::uint8_t>(rng());
             }
             std::fill_n(c3.begin(), rng() % 4, std::uint8_t{0});
             RandomBytes(As<SM9ProxyCipher_SW>(o).C2, rng);
         },
         false},
        {"SM9ProxyEXR_SW", [] { return std::make_unique<SM9ProxyEXR_SW>(); },
         [](SM9Object& o, std::mt19937_64& rng) { As<SM9ProxyEXR_SW>(o).point = RandomG1(rng); }, true},
    };
}

TEST(TaggedEncoding, RoundTripOfEveryClass) {
    SystemParams();
    SM9ScopedTraceSink quiet(nullptr); // the parameters' import writes its trace
    constexpr std::uint64_t kSeed = 0x5139'0b1e'c7a9'0001;
    std::printf("seed %llX\n", static_cast<unsigned long long>(kSeed));
    std::mt19937_64 rng(kSeed);
    for (const ClassCase& c : AllClasses()) {
        SCOPED_TRACE(c.name);
        auto empty = c.make();
        auto emptyBack = c.make();
        EXPECT_EQ(ImportBytes(*emptyBack, ExportBytes(*empty)), c.emptyImports ? 1 : 0);

        for (int round = 0; round < 3; ++round) {
            auto original = c.make();
            c.fill(*original, rng);
            const Bytes encoding = ExportBytes(*original);
            EXPECT_EQ(original->ExportSize(SM9_FORMAT_HEX), 2 * static_cast<int>(encoding.size()));
            EXPECT_EQ(original->Equals(*empty), 0);

            auto back = c.make();
            ASSERT_EQ(ImportBytes(*back, encoding), 1);
            EXPECT_EQ(back->type, original->type);
            EXPECT_EQ(ExportBytes(*back), encoding);
            EXPECT_EQ(back->Equals(*original), 1);

            // Format 1 is the format-0 bytes as text.
            std::vector<std::uint8_t> text(2 * encoding.size());
            EXPECT_EQ(original->Export(SM9_FORMAT_HEX, text.data(), static_cast<int>(text.size())),
                      static_cast<int>(text.size()));
            EXPECT_EQ(std::string(text.begin(), text.end()), ToHex(encoding));

            for (std::size_t cut = 0; cut < encoding.size(); ++cut) {
                auto partial = c.make();
                EXPECT_EQ(partial->Import(SM9_FORMAT_TAGGED, encoding.data(), static_cast<int>(cut)), 0)
                    << "prefix of " << cut << " bytes";
            }
        }
    }
}

// A point field that is not on its curve fails the import. The table changes
// the last byte of a coordinate; P1 and P2 have 32-byte coordinates, so each
// number field is 36 bytes.
TEST(TaggedEncoding, OffCurvePointsFailTheImport) {
    const SM9CurveParams_SW& params = SystemParams();
    constexpr int kTag = 5;
    constexpr int kG1 = 72;
    constexpr int kG2 = 144;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SM9Object>()> make;
        int lastByteOfField; // offset of the byte to change
    };
    auto mpk = [&] {
        auto o = std::make_unique<SM9ProxyMPK_SW>();
        o->ppube = params.P1;
        o->ppubs = params.P2;
        return std::unique_ptr<SM9Object>(std::move(o));
    };
    auto sk = [&] {
        auto o = std::make_unique<SM9ProxySK_SW>();
        o->ds = params.P1;
        o->de02 = params.P2;
        o->de03 = params.P2;
        return std::unique_ptr<SM9Object>(std::move(o));
    };
    auto sgn = [&] {
        auto o = std::make_unique<SM9ProxySGN_SW>();
        o->h = Big(1);
        o->S = params.P1;
        return std::unique_ptr<SM9Object>(std::move(o));
    };
    auto wrap = [&] {
        auto o = std::make_unique<SM9ProxyWRAP_SW>();
        o->point = params.P1;
        return std::unique_ptr<SM9Object>(std::move(o));
    };
    auto exr = [&] {
        auto o = std::make_unique<SM9ProxyEXR_SW>();
        o->point = params.P1;
        return std::unique_ptr<SM9Object>(std::move(o));
    };
    auto cipher = [&] {
        auto o = std::make_unique<SM9ProxyCipher_SW>();
        o->C1 = params.P1;
        o->C3 = SmallDigest(1);
        const std::uint8_t c2[] = {1, 2, 3};
        o->C2.Set(3, c2);
        return std::unique_ptr<SM9Object>(std::move(o));
    };
    const Case cases[] = {
        {"MPK Ppub-e", mpk, kTag + kG1 - 1},
        {"MPK Ppub-s", mpk, kTag + kG1 + kG2 - 1},
        {"SK ds", sk, kTag + kG1 - 1},
        {"SK de02", sk, kTag + kG1 + kG2 - 1},
        {"SK de03", sk, kTag + kG1 + 2 * kG2 - 1},
        {"SK de03 x", sk, kTag + kG1 + kG2 + 36 - 1},
        {"SGN S", sgn, kTag + kTag + kG1 - 1},
        {"WRAP", wrap, kTag + kG1 - 1},
        {"EXR", exr, kTag + kG1 - 1},
        {"Cipher C1", cipher, kTag + kG1 - 1},
    };
    for (const Case& c : cases) {
        auto original = c.make();
        Bytes encoding = ExportBytes(*original);
        auto intact = c.make();
        ASSERT_EQ(ImportBytes(*intact, encoding), 1) << c.name;
        encoding[static_cast<std::size_t>(c.lastByteOfField)] ^= 0x01;
        auto back = c.make();
        EXPECT_EQ(ImportBytes(*back, encoding), 0) << c.name;
    }

    // The G1 point becomes infinity; a G2 point keeps what the object held.
    SM9ProxyMPK_SW target;
    target.ppubs = Big(3) * params.P2;
    auto source = mpk();
    Bytes encoding = ExportBytes(*source);
    encoding[kTag + kG1 + kG2 - 1] ^= 0x01;
    EXPECT_EQ(ImportBytes(target, encoding), 0);
    EXPECT_TRUE(target.ppube == params.P1);
    EXPECT_TRUE(target.ppubs == Big(3) * params.P2);
    encoding = ExportBytes(*source);
    encoding[kTag + kG1 - 1] ^= 0x01;
    EXPECT_EQ(ImportBytes(target, encoding), 0);
    EXPECT_TRUE(target.ppube.IsInfinity());
}

// A coordinate written as itself plus q names the same field element, so the point would still satisfy
// the curve equation; the import refuses it as the fixed-width decoders do. The master public key holds
// multiples of the generators whose changed coordinate is small enough for the sum to fit in 32 bytes.
TEST(TaggedEncoding, CoordinatesAtOrAboveTheModulusFailTheImport) {
    const SM9CurveParams_SW& params = SystemParams();
    struct Case {
        const char* name;
        bool g2;
        int slot;
    };
    const Case cases[] = {
        {"Ppub-e x + q", false, 0},
        {"Ppub-e y + q", false, 1},
        {"Ppub-s x.b + q", true, 0},
        {"Ppub-s y.a + q", true, 3},
    };
    for (const Case& c : cases) {
        Bytes g1(kSM9G1Bytes), g2(kSM9G2Bytes);
        EncodeG1(params.P1, g1.data());
        EncodeG2(params.P2, g2.data());
        Bytes& changed = c.g2 ? g2 : g1;
        bool found = false;
        for (long k = 1; k < 200 && !found; ++k) {
            if (c.g2) {
                EncodeG2(Big(k) * params.P2, g2.data());
            } else {
                EncodeG1(Big(k) * params.P1, g1.data());
            }
            const Big shifted = DecodeBig32(changed.data() + c.slot * kSM9Big32Bytes) + params.q;
            if (shifted.ByteLength() <= static_cast<std::size_t>(kSM9Big32Bytes)) {
                // The canonical encoding of the same key imports.
                SM9ProxyMPK_SW intact;
                ASSERT_EQ(
                    ImportBytes(intact, FromHex(NumberField("03") + PointFields(ToHex(g1)) + PointFields(ToHex(g2)))),
                    1)
                    << c.name;
                EncodeBig32(shifted, changed.data() + c.slot * kSM9Big32Bytes);
                found = true;
            }
        }
        ASSERT_TRUE(found) << c.name;
        SM9ProxyMPK_SW target;
        EXPECT_EQ(ImportBytes(target, FromHex(NumberField("03") + PointFields(ToHex(g1)) + PointFields(ToHex(g2)))), 0)
            << c.name;
    }
}

} // namespace
