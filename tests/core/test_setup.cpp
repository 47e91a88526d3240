// SPDX-License-Identifier: Apache-2.0
// Setup with its trace, the generator check and its failure, the random source with its test override,
// and the trace sink.
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/curve_params.h"
#include "base/error.h"
#include "core/random.h"
#include "core/testing/queued_random.h"
#include "core/testing/test_context.h"
#include "core/trace.h"
#include "core_test_util.h"

using namespace quorvane;

namespace {

using coretest::HexBig;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(Setup, FillsParametersAndWritesTrace) {
    std::ostringstream trace;
    SM9CurveParameters params;
    {
        SM9ScopedTraceSink sink(&trace);
        ASSERT_EQ(params.Setup(SM9TestContext()), 1);
    }
    EXPECT_EQ(params.t, HexBig(coretest::kTHex));
    EXPECT_EQ(params.q, HexBig(coretest::kQHex));
    EXPECT_EQ(params.N, HexBig(coretest::kNHex));
    EXPECT_EQ(params.a, Big(0));
    EXPECT_EQ(params.b, Big(5));
    EXPECT_EQ(params.cf, Big(1));
    EXPECT_EQ(params.k, Big(12));
    EXPECT_EQ(params.cid, Big(0x12));
    EXPECT_EQ(params.eid, Big(4));

    const std::string text = trace.str();
    EXPECT_EQ(text.rfind("t:600000000058F98A\n", 0), 0u) << text.substr(0, 40);
    const auto lines = Lines(text);
    const std::vector<std::string> labels = {"t:", "q:", "N:", "cf:", "k:", "P1:", "P2:", "g:", "tmp:", "one:"};
    ASSERT_EQ(lines.size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(lines[i].rfind(labels[i], 0), 0u) << "line " << i << ": " << lines[i];
    }
    EXPECT_EQ(lines[1], std::string("q:") + coretest::kQHex);
    EXPECT_EQ(lines[2], std::string("N:") + coretest::kNHex);
    EXPECT_EQ(lines[3], "cf:1");
    EXPECT_EQ(lines[4], "k:C");
    EXPECT_EQ(lines[5], "P1:(93DE051D62BF718FF5ED0704487D01D6E1E4086909DC3280E8C4E4817C66DDDD,"
                        "21FE8DDA4F21E607631065125C395BBC1C1C00CBFA6024350C464CD70A3EA616)");
    EXPECT_EQ(lines[6], "P2:([3722755292130B08D2AAB97FD34EC120EE265948D19C17ABF9B7213BAF82D65B,"
                        "85AEF3D078640C98597B6027B441A01FF1DD2C190F5E93C454806C11D8806141],"
                        "[A7CF28D519BE3DA65F3170153D278FF247EFBA98A71A08116215BBA5C999A7C7,"
                        "17509B092E845C1266BA0D262CBEE6ED0736A96FA347C8BD856DC76B84EBEB96])");
    EXPECT_EQ(lines[8], "tmp:[[[1,0],[0,0]],[[0,0],[0,0]],[[0,0],[0,0]]]");
    EXPECT_EQ(lines[9], "one:[[[1,0],[0,0]],[[0,0],[0,0]],[[0,0],[0,0]]]");
    EXPECT_EQ(text.back(), '\n');
}

TEST(Setup, GeneratorsLieInTheirGroups) {
    SM9CurveParameters params;
    SM9ScopedTraceSink quiet(nullptr);
    ASSERT_EQ(params.Setup(SM9TestContext()), 1);
    ECn p1;
    EXPECT_TRUE(p1.Set(HexBig("93DE051D62BF718FF5ED0704487D01D6E1E4086909DC3280E8C4E4817C66DDDD"),
                       HexBig("21FE8DDA4F21E607631065125C395BBC1C1C00CBFA6024350C464CD70A3EA616")))
        << "P1 on y^2 = x^3 + 5";
    EXPECT_EQ(p1, params.P1);
    EXPECT_FALSE(params.P2.IsInfinity()) << "P2 was accepted by the twist check";
    EXPECT_TRUE((params.N * params.P1).IsInfinity());
    EXPECT_TRUE((params.N * params.P2).IsInfinity());
}

// e(P1, P2)^N = 1 holds for every non-zero Miller value, since the final exponentiation lands in the
// subgroup of order N; a replaced generator fails the check only through a Miller value of zero, as with
// both at infinity. It returns 0 and writes "err P1 P2." without a line end.
TEST(Setup, CheckGeneratorsFailsOnZeroMillerValue) {
    struct Case {
        const char* name;
        void (*spoil)(SM9CurveParameters&);
    };
    const Case cases[] = {
        {"P1 and P2 at infinity",
         [](SM9CurveParameters& p) {
             p.P1 = ECn();
             p.P2 = ECn2();
         }},
    };
    for (const Case& c : cases) {
        SM9CurveParameters spoilt;
        {
            SM9ScopedTraceSink quiet(nullptr);
            ASSERT_EQ(spoilt.Setup(SM9TestContext()), 1);
        }
        c.spoil(spoilt);
        std::ostringstream trace;
        SM9ScopedTraceSink sink(&trace);
        EXPECT_EQ(spoilt.CheckGenerators(SM9TestContext()), 0) << c.name;
        const std::string text = trace.str();
        const std::string tail = "\nerr P1 P2.";
        ASSERT_GE(text.size(), tail.size()) << c.name;
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << c.name << ": " << text;
        EXPECT_EQ(text.find("g:"), std::string::npos) << c.name << ": no g line after a failed pairing";
    }
}

TEST(Setup, GeneratorCheckIsAnOrderCheckOnly) {
    SM9CurveParameters params;
    SM9ScopedTraceSink quiet(nullptr);
    ASSERT_EQ(params.Setup(SM9TestContext()), 1);
    ZZn2 x, y, z;
    params.P2.GetProjective(x, y, z);
    params.P2.SetProjective(x, y + ZZn2::One(), ZZn2::One());
    EXPECT_EQ(params.CheckGenerators(SM9TestContext()), 1) << "a P2 off the twist still gives g^N = 1";
    // (6, 18) lies on no twist in use. Its first tangent at P1 = infinity is the line's constant, which the
    // homogeneous doubling takes from the twist's equation, Y^2 - 3 b' Z^2 = 324 - 15 i, not zero (and no
    // y has y^2 = 15 i, whose norm 450 is no square modulo q): its Miller value is not zero, so the check
    // takes it too.
    params.P1 = ECn();
    params.P2.SetProjective(ZZn2(ZZn(6), ZZn(0)), ZZn2(ZZn(18), ZZn(0)), ZZn2::One());
    EXPECT_EQ(params.CheckGenerators(SM9TestContext()), 1) << "(6, 18) with P1 at infinity";
}

TEST(Random, UniformBelowBound) {
    SM9SystemRandom system;
    const SM9Context ctx(system, nullptr);
    EXPECT_TRUE(ctx.RandomReady());
    const Big n = HexBig(coretest::kNHex);
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const Big r = ctx.RandomBelow(n);
        EXPECT_GE(r, Big(0));
        EXPECT_LT(r, n);
        seen.insert(r.ToHex());
    }
    EXPECT_EQ(seen.size(), 64u) << "draws of 256 bits do not repeat";
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(ctx.RandomBelow(Big(1)), Big(0));
    }
    // Every value of a small range comes up, and none outside it.
    std::set<long> small;
    for (int i = 0; i < 400; ++i) {
        const Big r = ctx.RandomBelow(Big(5));
        ASSERT_LT(r, Big(5));
        small.insert(static_cast<long>(r.ToInt64()));
    }
    EXPECT_EQ(small, (std::set<long>{0, 1, 2, 3, 4}));
    EXPECT_THROW(ctx.RandomBelow(Big(0)), SM9Failure);
    // The draws into Fr (on the limbs, no Big): below N by their type, so what can fail is the byte order or a
    // limb left out, which would repeat values or leave a limb at zero.
    std::set<std::string> scalars;
    std::uint64_t limbsOr[4] = {};
    for (int i = 0; i < 64; ++i) {
        std::uint64_t limbs[4];
        ctx.RandomBelowN().ToPlainLimbs(limbs);
        scalars.insert(Big::FromLimbs4(limbs).ToHex());
        for (int j = 0; j < 4; ++j) {
            limbsOr[j] |= limbs[j];
        }
    }
    EXPECT_EQ(scalars.size(), 64u);
    for (const std::uint64_t limb : limbsOr) {
        EXPECT_TRUE(limb >> 56 != 0 && (limb & 0xFF) != 0) << "every limb gets random bytes at both ends";
    }
}

TEST(Random, QueuedSourceReturnsItsValues) {
    const Big n = HexBig(coretest::kNHex);
    const Big r1 = HexBig("033C8616B06704813203DFD00965022ED15975C662337AED648835DC4B1CBE");
    SM9QueuedRandom queued({r1, Big(7)});
    const SM9Context ctx(queued, nullptr);
    EXPECT_EQ(ctx.RandomBelow(n), r1);
    EXPECT_EQ(queued.Remaining(), 1u);
    EXPECT_EQ(ctx.RandomBelow(n), Big(7));
    EXPECT_THROW(ctx.RandomBelow(n), SM9Failure) << "exhausted";
    queued.Push(Big(9));
    EXPECT_EQ(ctx.RandomBelow(n), Big(9));
    // A source of Big values gives its value as Fr too, so that a queued r reaches the operations unchanged.
    queued.Push(r1);
    EXPECT_EQ(ctx.RandomBelowN().ToBig(), r1);
    // Another context draws from its own source: the queued one is not shared.
    SM9SystemRandom system;
    const SM9Context other(system, nullptr);
    const Big a = other.RandomBelow(n);
    const Big b = other.RandomBelow(n);
    EXPECT_NE(a, b) << "the operating system's source";
    EXPECT_EQ(queued.Remaining(), 0u);
}

TEST(Trace, LinesAreWholeAndSinkCanBeSwitched) {
    std::ostringstream first, second;
    const SM9TestContext ctx;
    {
        SM9ScopedTraceSink sink(&first);
        ctx.Get().Trace("Ppubs:", "(1,2)");
        ctx.Get().TraceRaw("err P1 P2.");
        {
            SM9ScopedTraceSink inner(&second);
            ctx.Get().Trace("tv", "AB");
        }
        {
            SM9ScopedTraceSink off(nullptr);
            EXPECT_EQ(SM9TraceSink(), nullptr);
            ctx.Get().Trace("hidden:", "1");
        }
    }
    EXPECT_EQ(first.str(), "Ppubs:(1,2)\nerr P1 P2.");
    EXPECT_EQ(second.str(), "tvAB\n");
    EXPECT_EQ(SM9TraceSink(), &std::cout) << "standard output by default";

    // A context with its own sink writes there, whatever the process's destination.
    std::ostringstream own;
    SM9StreamTrace ownSink(own);
    SM9SystemRandom system;
    const SM9Context separate(system, &ownSink);
    {
        SM9ScopedTraceSink off(nullptr);
        separate.Trace("g:", "01");
    }
    EXPECT_EQ(own.str(), "g:01\n");
    // A function destination gets each line without its line end.
    std::string lines;
    SM9SetTraceFunction([](const char* line, void* user) { *static_cast<std::string*>(user) += std::string(line) + "|"; },
                        &lines);
    ctx.Get().Trace("X:", "12");
    ctx.Get().TraceRaw("err P1 P2.");
    SM9SetTraceSink(&std::cout);
    EXPECT_EQ(lines, "X:12|err P1 P2.|");
}

// The parameters name the system curve exactly when q, a and b are its numbers: the field and point types
// are built for that curve alone.
TEST(Setup, OnSystemCurveComparesQAAndB) {
    SM9CurveParameters params;
    {
        SM9ScopedTraceSink quiet(nullptr);
        ASSERT_EQ(params.Setup(SM9TestContext()), 1);
    }
    EXPECT_TRUE(params.OnSystemCurve());
    EXPECT_FALSE(SM9CurveParameters().OnSystemCurve()) << "all zero";
    struct Case {
        const char* name;
        Big SM9CurveParameters::*field;
        Big value;
    };
    const Case cases[] = {
        {"q + 8", &SM9CurveParameters::q, params.q + Big(8)},
        {"q = 29", &SM9CurveParameters::q, Big(0x1D)},
        {"a = 1", &SM9CurveParameters::a, Big(1)},
        {"a = q", &SM9CurveParameters::a, params.q},
        {"b = 7", &SM9CurveParameters::b, Big(7)},
        {"b = -5", &SM9CurveParameters::b, Big(-5)},
    };
    for (const Case& c : cases) {
        SM9CurveParameters changed = params;
        changed.*c.field = c.value;
        EXPECT_FALSE(changed.OnSystemCurve()) << c.name;
    }
    // The fields it does not read leave the answer alone.
    SM9CurveParameters otherN = params;
    otherN.N = Big(1);
    EXPECT_TRUE(otherN.OnSystemCurve());
}

} // namespace
