// SPDX-License-Identifier: Apache-2.0
// sm9 speed: rough timings for scripting, one "NAME VALUE UNIT" line each. The pairing and the group
// operations are timed on the core types, set-up on the system parameters, every command through its entry
// point (ms/op), the engine's operations (engine_speed.cpp), and SM3 and SM4 over a 1 MiB buffer (MB/s, 10^6 bytes per second).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>

#include <vector>

#include "commands.h"
#include "engine_speed.h"
#include "option_reader.h"
#include "quorvane/sm9_api.h"
#include "quorvane/sm9_tools.h"

namespace quorvane {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kBulkBytes = 1 << 20;

volatile std::uint8_t g_sink; // keeps results observable, so no timed work is dropped

// Runs `operation` at least once and until `seconds` have passed; returns the seconds per operation.
double SecondsPerOperation(double seconds, const std::function<void()>& operation) {
    const Clock::time_point start = Clock::now();
    long count = 0;
    double elapsed = 0;
    do {
        operation();
        ++count;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return elapsed / static_cast<double>(count);
}

void PrintLine(const char* name, double value, const char* unit) {
    std::printf("%s %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

void TimeMilliseconds(const char* name, double seconds, const std::function<void()>& operation) {
    PrintLine(name, 1000 * SecondsPerOperation(seconds, operation), "ms/op");
}

void TimeThroughput(const char* name, double seconds, const std::function<void()>& operation) {
    PrintLine(name, static_cast<double>(kBulkBytes) / 1e6 / SecondsPerOperation(seconds, operation), "MB/s");
}

int Size(const Bytes& bytes) {
    return static_cast<int>(bytes.size());
}

// The pairing, the group operations and set-up, each on the standard's generators.
bool TimeCore(double seconds) {
    const std::vector<SM9OperationProbe> probes = SM9CoreOperationProbes();
    if (probes.empty()) {
        return false;
    }
    bool allSucceeded = true;
    for (const SM9OperationProbe& probe : probes) {
        TimeMilliseconds(probe.name.c_str(), seconds, [&] { allSucceeded = probe.run() && allSucceeded; });
    }
    return allSucceeded;
}

// Every command through its entry point, on one master key, Alice as signer and initiator, Bob as
// recipient and responder.
bool TimeCommands(double seconds) {
    Bytes msk(32), ppube(64), ppubs(128);
    int mskLen = 32, ppubeLen = 64, ppubsLen = 128;
    if (SM9_GenMasterKey(msk.data(), &mskLen, ppube.data(), &ppubeLen, ppubs.data(), &ppubsLen) != SM9_OK) {
        return false;
    }
    const Bytes alice{'A', 'l', 'i', 'c', 'e'};
    const Bytes bob{'B', 'o', 'b'};
    const Bytes msg(32, 0x5A);
    Bytes aliceDs(64), aliceDe02(128), aliceDe03(128), bobDs(64), bobDe02(128), bobDe03(128);
    const auto userKey = [&](const Bytes& id, Bytes& ds, Bytes& de02, Bytes& de03) {
        int dsLen = 64, de02Len = 128, de03Len = 128;
        return SM9_CalcUserKey(msk.data(), id.data(), Size(id), ds.data(), &dsLen, de02.data(), &de02Len, de03.data(),
                               &de03Len);
    };
    Bytes sig(96), ct(96 + msg.size()), plain(msg.size()), key(32), enc(64), unwrapped(32);
    Bytes ra(32), RA(64), rb(32), RB(64), sk(16), s82(32), s83(32);
    int sigLen = 96, ctLen = Size(ct), keyLen = 32, encLen = 64, raLen = 32, RALen = 64, rbLen = 32, RBLen = 64;
    g_cipherMode = 0;
    g_keyExchangeRole = 0;
    if (userKey(alice, aliceDs, aliceDe02, aliceDe03) != SM9_OK || userKey(bob, bobDs, bobDe02, bobDe03) != SM9_OK ||
        SM9_Sign(ppubs.data(), aliceDs.data(), msg.data(), Size(msg), sig.data(), &sigLen) != SM9_OK ||
        SM9_Encrypt(ppube.data(), bob.data(), Size(bob), msg.data(), Size(msg), ct.data(), &ctLen) != SM9_OK ||
        SM9_Wrap(ppube.data(), bob.data(), Size(bob), key.data(), &keyLen, enc.data(), &encLen) != SM9_OK ||
        SM9_KeyExchangePre(ppube.data(), bob.data(), Size(bob), ra.data(), &raLen, RA.data(), &RALen) != SM9_OK ||
        SM9_KeyExchangePre(ppube.data(), alice.data(), Size(alice), rb.data(), &rbLen, RB.data(), &RBLen) != SM9_OK) {
        return false;
    }
    // Each timed call writes into buffers that are large enough and must succeed every time: a call that
    // fails is not timed silently, the whole measurement fails.
    bool allSucceeded = true;
    const auto expectOk = [&](int status) {
        allSucceeded = allSucceeded && status == SM9_OK;
        g_sink = static_cast<std::uint8_t>(status);
    };
    TimeMilliseconds("genmaster", seconds, [&] {
        Bytes m(32), e(64), s(128);
        int a = 32, b = 64, c = 128;
        expectOk(SM9_GenMasterKey(m.data(), &a, e.data(), &b, s.data(), &c));
    });
    TimeMilliseconds("userkey", seconds, [&] {
        Bytes ds(64), de02(128), de03(128);
        expectOk(userKey(alice, ds, de02, de03));
    });
    TimeMilliseconds("sign", seconds, [&] {
        Bytes s(96);
        int length = 96;
        expectOk(SM9_Sign(ppubs.data(), aliceDs.data(), msg.data(), Size(msg), s.data(), &length));
    });
    TimeMilliseconds("verify", seconds, [&] {
        expectOk(SM9_Verify(ppubs.data(), alice.data(), Size(alice), msg.data(), Size(msg), sig.data()));
    });
    TimeMilliseconds("encrypt", seconds, [&] {
        Bytes c(ct.size());
        int length = Size(c);
        expectOk(SM9_Encrypt(ppube.data(), bob.data(), Size(bob), msg.data(), Size(msg), c.data(), &length));
    });
    TimeMilliseconds("decrypt", seconds, [&] {
        int length = Size(plain);
        expectOk(SM9_Decrypt(ppube.data(), bobDe03.data(), bob.data(), Size(bob), ct.data(), Size(ct), plain.data(),
                             &length));
    });
    TimeMilliseconds("wrap", seconds, [&] {
        Bytes k(32), c(64);
        int kLen = 32, cLen = 64;
        expectOk(SM9_Wrap(ppube.data(), bob.data(), Size(bob), k.data(), &kLen, c.data(), &cLen));
    });
    TimeMilliseconds("unwrap", seconds, [&] {
        int length = 32;
        expectOk(
            SM9_Unwrap(ppube.data(), bobDe03.data(), bob.data(), Size(bob), enc.data(), unwrapped.data(), &length));
    });
    TimeMilliseconds("kx-pre", seconds, [&] {
        Bytes r(32), R(64);
        int rLen = 32, RLen = 64;
        expectOk(SM9_KeyExchangePre(ppube.data(), bob.data(), Size(bob), r.data(), &rLen, R.data(), &RLen));
    });
    TimeMilliseconds("kx", seconds, [&] {
        int skLen = Size(sk), s82Len = 32, s83Len = 32;
        expectOk(SM9_KeyExchange(ppube.data(), aliceDe02.data(), alice.data(), Size(alice), bob.data(), Size(bob),
                                 Size(sk), ra.data(), Size(ra), RA.data(), RB.data(), sk.data(), &skLen, s82.data(),
                                 &s82Len, s83.data(), &s83Len));
    });
    return allSucceeded;
}

void TimePrimitives(double seconds) {
    Bytes bulk(kBulkBytes, 0xA5);
    std::uint8_t digest[32];
    TimeThroughput("sm3", seconds, [&] {
        if (SM9ToolDigest(bulk.data(), bulk.size(), digest)) {
            g_sink = digest[0];
        }
    });
    const std::uint8_t key[16] = {};
    const SM9ToolBlockCipher cipher(key, false);
    TimeThroughput("sm4", seconds, [&] {
        if (cipher.Blocks(bulk.data(), bulk.data(), bulk.size())) {
            g_sink = bulk[0];
        }
    });
}

} // namespace

int RunSpeed(const Invocation& invocation) {
    const OptionReader options(invocation);
    double seconds = 1;
    if (!options.Seconds("seconds", 1, 3600, seconds)) {
        return kExitUsage;
    }
    int threads = 1;
    if (invocation.values.count("threads") != 0 && !options.Count("threads", 1024, threads)) {
        return kExitUsage;
    }
    if (threads < 1) {
        ReportError("--threads: the number of workers is at least 1");
        return kExitUsage;
    }
    const int savedMode = g_cipherMode;
    const int savedRole = g_keyExchangeRole;
    const bool timed = TimeCore(seconds) && TimeCommands(seconds) && TimeEngine(seconds, threads);
    g_cipherMode = savedMode;
    g_keyExchangeRole = savedRole;
    if (!timed) {
        ReportError("speed: set-up or an operation failed");
        return kExitRefused;
    }
    TimePrimitives(seconds);
    return kExitOk;
}

} // namespace quorvane
