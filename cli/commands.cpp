// The key and message commands of sm9: each reads its options, sets the process-wide setting it needs,
// calls its entry point and prints the outputs in a fixed order.
#include "commands.h"

#include <algorithm>
#include <initializer_list>
#include <iostream>
#include <string>

#include "option_reader.h"
#include "quorvane/sm9_api.h"

namespace {

constexpr std::size_t kNumberBytes = 32;
constexpr std::size_t kG1Bytes = 64;
constexpr std::size_t kG2Bytes = 128;
constexpr std::size_t kSignatureBytes = 96;
constexpr std::size_t kCiphertextFixedBytes = 96;
constexpr std::size_t kConfirmationBytes = 32;
constexpr int kLongestSharedKey = 1 << 20;

const std::vector<std::string_view> kModeNames = {"kdf", "sm4"};
const std::vector<std::string_view> kRoleNames = {"initiator", "responder"};

// An option whose value must not be all zero bytes: as a point, the point at infinity, which no operation
// computes with; as a number, 0.
struct NonZeroOption {
    std::string_view option; // without the leading "--"
    const Bytes& bytes;
    std::string_view what; // "a signing key (hid 01) cannot be the point at infinity"
};

bool AllZero(const Bytes& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// What a status of an entry point means for the tool. `undecodable` names the inputs that status 2 can be
// about; `refused` says what a status of -1 means for this command. With status 2, an option of `nonZero`
// given as all zero bytes is named on its own, as the error of that option.
int ExitCodeFor(int status, std::string_view refused, std::string_view undecodable,
                std::initializer_list<NonZeroOption> nonZero = {}) {
    if (status == SM9_BAD_INPUT) {
        for (const NonZeroOption& o : nonZero) {
            if (AllZero(o.bytes)) {
                ReportError("--" + std::string(o.option) + ": " + std::string(o.what) + " (all zero bytes)");
                return kExitUsage;
            }
        }
    }
    switch (status) {
    case SM9_OK:
        return kExitOk;
    case SM9_BAD_INPUT:
        ReportError("an input cannot be decoded: " + std::string(undecodable));
        return kExitUsage;
    case SM9_FAILED:
        ReportError(refused);
        return kExitRefused;
    default:
        ReportError("the operation reported status " + std::to_string(status));
        return kExitRefused;
    }
}

int Size(const Bytes& bytes) {
    return static_cast<int>(bytes.size());
}

// Calls an entry point with one output of variable length: if the first guess of its size is too small, the
// length the entry point asked for is used for a second call. On success `out` holds exactly the output.
template <typename Call> int CallWithOutput(Bytes& out, Call call) {
    int length = Size(out);
    int status = call(out.data(), &length);
    if (status == SM9_BUFFER_TOO_SMALL && length > Size(out)) {
        out.resize(static_cast<std::size_t>(length));
        status = call(out.data(), &length);
    }
    if (status == SM9_OK) {
        out.resize(static_cast<std::size_t>(length));
    }
    return status;
}

} // namespace

int RunGenMaster(const Invocation&) {
    Bytes msk(kNumberBytes), ppube(kG1Bytes), ppubs(kG2Bytes);
    const WipeOnExit wipe{&msk};
    int mskLen = Size(msk), ppubeLen = Size(ppube), ppubsLen = Size(ppubs);
    const int status = SM9_GenMasterKey(msk.data(), &mskLen, ppube.data(), &ppubeLen, ppubs.data(), &ppubsLen);
    const int code = ExitCodeFor(status, "master key generation failed", "");
    if (code == kExitOk) {
        PrintValue("msk", msk);
        PrintValue("ppube", ppube);
        PrintValue("ppubs", ppubs);
    }
    return code;
}

int RunUserKey(const Invocation& invocation) {
    const OptionReader options(invocation);
    Bytes msk, id, ds(kG1Bytes), de02(kG2Bytes), de03(kG2Bytes);
    const WipeOnExit wipe{&msk, &ds, &de02, &de03};
    if (!options.Fixed("msk", kNumberBytes, "a master private key", msk) || !options.HexOrText("id", id)) {
        return kExitUsage;
    }
    int dsLen = Size(ds), de02Len = Size(de02), de03Len = Size(de03);
    const int status = SM9_CalcUserKey(msk.data(), id.data(), Size(id), ds.data(), &dsLen, de02.data(), &de02Len,
                                       de03.data(), &de03Len);
    if (status == SM9_BAD_INPUT) {
        // The identity always decodes here: the master private key is no key.
        ReportError("--msk: a master private key is a number from 1 to N - 1");
        return kExitUsage;
    }
    const int code = ExitCodeFor(status, "user key extraction failed (choose another master key)", "--id");
    if (code == kExitOk) {
        PrintValue("hid01", ds);
        PrintValue("hid02", de02);
        PrintValue("hid03", de03);
    }
    return code;
}

int RunSign(const Invocation& invocation) {
    const OptionReader options(invocation);
    Bytes ppubs, key, msg;
    const WipeOnExit wipe{&key, &msg};
    if (!options.Fixed("ppubs", kG2Bytes, "a signature master public key (G2 point)", ppubs) ||
        !options.Fixed("key", kG1Bytes, "a signing key (hid 01, G1 point)", key) || !options.Message(msg)) {
        return kExitUsage;
    }
    Bytes sig(kSignatureBytes);
    int sigLen = Size(sig);
    const int status = SM9_Sign(ppubs.data(), key.data(), msg.data(), Size(msg), sig.data(), &sigLen);
    const int code =
        ExitCodeFor(status, "signing failed", "--ppubs is not on the twist curve or --key is not on the curve",
                    {{"key", key, "a signing key cannot be the point at infinity"},
                     {"ppubs", ppubs, "a signature master public key cannot be the point at infinity"}});
    if (code == kExitOk) {
        PrintValue("sig", sig);
    }
    return code;
}

int RunVerify(const Invocation& invocation) {
    const OptionReader options(invocation);
    Bytes ppubs, id, msg, sig;
    if (!options.Fixed("ppubs", kG2Bytes, "a signature master public key (G2 point)", ppubs) ||
        !options.HexOrText("id", id) || !options.Message(msg) ||
        !options.Fixed("sig", kSignatureBytes, "a signature h || S", sig)) {
        return kExitUsage;
    }
    const int status = SM9_Verify(ppubs.data(), id.data(), Size(id), msg.data(), Size(msg), sig.data());
    if (status == SM9_OK) {
        std::cout << "valid\n";
        return kExitOk;
    }
    if (status == SM9_FAILED) {
        std::cout << "invalid\n";
        return kExitRefused;
    }
    return ExitCodeFor(status, "verification failed",
                       "--ppubs is not on the twist curve or the point S of --sig is not on the curve",
                       {{"ppubs", ppubs, "a signature master public key cannot be the point at infinity"}});
}

int RunEncrypt(const Invocation& invocation) {
    const OptionReader options(invocation);
    Bytes ppube, id, msg;
    const WipeOnExit wipe{&msg};
    int mode = 0;
    if (!options.Fixed("ppube", kG1Bytes, "an encryption master public key (G1 point)", ppube) ||
        !options.HexOrText("id", id) || !options.Message(msg) || !options.Choice("mode", kModeNames, 0, mode)) {
        return kExitUsage;
    }
    g_cipherMode = mode;
    // C1 || C3 || C2; C2 is as long as the message, or with SM4 the message padded by 1 to 16 bytes.
    Bytes ct(kCiphertextFixedBytes + (mode == 1 ? (msg.size() / 16 + 1) * 16 : msg.size()));
    const int status = CallWithOutput(ct, [&](unsigned char* out, int* outLen) {
        return SM9_Encrypt(ppube.data(), id.data(), Size(id), msg.data(), Size(msg), out, outLen);
    });
    const int code = ExitCodeFor(status, "encryption failed", "--ppube is not on the curve",
                                 {{"ppube", ppube, "an encryption master public key cannot be the point at infinity"}});
    if (code == kExitOk) {
        PrintValue("ct", ct);
    }
    return code;
}

int RunDecrypt(const Invocation& invocation) {
    const OptionReader options(invocation);
    Bytes ppube, key, id, ct, msg;
    const WipeOnExit wipe{&key, &msg};
    int mode = 0;
    if (!options.Fixed("ppube", kG1Bytes, "an encryption master public key (G1 point)", ppube) ||
        !options.Fixed("key", kG2Bytes, "an encryption key (hid 03, G2 point)", key) || !options.HexOrText("id", id) ||
        !options.Hex("ct", ct) || !options.Choice("mode", kModeNames, 0, mode)) {
        return kExitUsage;
    }
    if (ct.size() < kCiphertextFixedBytes) {
        ReportError("--ct: a ciphertext is at least 96 bytes (C1 || C3 || C2), got " + std::to_string(ct.size()));
        return kExitUsage;
    }
    g_cipherMode = mode;
    msg.resize(ct.size() - kCiphertextFixedBytes);
    const int status = CallWithOutput(msg, [&](unsigned char* out, int* outLen) {
        return SM9_Decrypt(ppube.data(), key.data(), id.data(), Size(id), ct.data(), Size(ct), out, outLen);
    });
    const int code = ExitCodeFor(status,
                                 "decryption failed: the integrity value does not match (another key, identity or "
                                 "mode, or a changed ciphertext)",
                                 "--ppube or the point C1 of --ct is not on the curve, or --key is not on the "
                                 "twist curve",
                                 {{"key", key, "an encryption key cannot be the point at infinity"}});
    if (code == kExitOk) {
        PrintValue("msg", msg);
    }
    return code;
}

int RunWrap(const Invocation& invocation) {
    const OptionReader options(invocation);
    Bytes ppube, id;
    if (!options.Fixed("ppube", kG1Bytes, "an encryption master public key (G1 point)", ppube) ||
        !options.HexOrText("id", id)) {
        return kExitUsage;
    }
    Bytes key(32), enc(kG1Bytes);
    const WipeOnExit wipe{&key};
    int keyLen = Size(key), encLen = Size(enc);
    const int status = SM9_Wrap(ppube.data(), id.data(), Size(id), key.data(), &keyLen, enc.data(), &encLen);
    const int code = ExitCodeFor(status, "key encapsulation failed", "--ppube is not on the curve",
                                 {{"ppube", ppube, "an encryption master public key cannot be the point at infinity"}});
    if (code == kExitOk) {
        key.resize(static_cast<std::size_t>(keyLen));
        PrintValue("key", key);
        PrintValue("enc", enc);
    }
    return code;
}

int RunUnwrap(const Invocation& invocation) {
    const OptionReader options(invocation);
    Bytes ppube, key, id, enc, unwrapped(32);
    const WipeOnExit wipe{&key, &unwrapped};
    if (!options.Fixed("ppube", kG1Bytes, "an encryption master public key (G1 point)", ppube) ||
        !options.Fixed("key", kG2Bytes, "an encryption key (hid 03, G2 point)", key) || !options.HexOrText("id", id) ||
        !options.Fixed("enc", kG1Bytes, "an encapsulation (G1 point)", enc)) {
        return kExitUsage;
    }
    const int status = CallWithOutput(unwrapped, [&](unsigned char* out, int* outLen) {
        return SM9_Unwrap(ppube.data(), key.data(), id.data(), Size(id), enc.data(), out, outLen);
    });
    const int code = ExitCodeFor(status, "key decapsulation failed",
                                 "--ppube or --enc is not on the curve, or --key is not on the twist curve",
                                 {{"key", key, "an encryption key cannot be the point at infinity"}});
    if (code == kExitOk) {
        PrintValue("key", unwrapped);
    }
    return code;
}

int RunKeyExchangePre(const Invocation& invocation) {
    const OptionReader options(invocation);
    Bytes ppube, peer;
    if (!options.Fixed("ppube", kG1Bytes, "an encryption master public key (G1 point)", ppube) ||
        !options.HexOrText("peer-id", peer)) {
        return kExitUsage;
    }
    Bytes r(kNumberBytes), R(kG1Bytes);
    const WipeOnExit wipe{&r};
    int rLen = Size(r), RLen = Size(R);
    const int status = SM9_KeyExchangePre(ppube.data(), peer.data(), Size(peer), r.data(), &rLen, R.data(), &RLen);
    const int code = ExitCodeFor(status, "key exchange pre-processing failed", "--ppube is not on the curve",
                                 {{"ppube", ppube, "an encryption master public key cannot be the point at infinity"}});
    if (code == kExitOk) {
        r.resize(static_cast<std::size_t>(rLen));
        PrintValue("r", r);
        PrintValue("R", R);
    }
    return code;
}

int RunKeyExchange(const Invocation& invocation) {
    const OptionReader options(invocation);
    Bytes ppube, key, ida, idb, r, ra, rb, sk;
    const WipeOnExit wipe{&key, &r, &sk};
    int klen = 0;
    int role = 0;
    if (!options.Fixed("ppube", kG1Bytes, "an encryption master public key (G1 point)", ppube) ||
        !options.Fixed("key", kG2Bytes, "a key-exchange key (hid 02, G2 point)", key) ||
        !options.HexOrText("ida", ida) || !options.HexOrText("idb", idb) ||
        !options.Count("klen", kLongestSharedKey, klen) ||
        !options.Bounded("r", kNumberBytes, "the ephemeral r of kx-pre", r) ||
        !options.Fixed("ra", kG1Bytes, "the initiator's R (G1 point)", ra) ||
        !options.Fixed("rb", kG1Bytes, "the responder's R (G1 point)", rb) ||
        !options.Choice("role", kRoleNames, 0, role)) {
        return kExitUsage;
    }
    g_keyExchangeRole = role;
    sk.resize(static_cast<std::size_t>(klen));
    Bytes s82(kConfirmationBytes), s83(kConfirmationBytes);
    int skLen = Size(sk), s82Len = Size(s82), s83Len = Size(s83);
    const int status =
        SM9_KeyExchange(ppube.data(), key.data(), ida.data(), Size(ida), idb.data(), Size(idb), klen, r.data(), Size(r),
                        ra.data(), rb.data(), sk.data(), &skLen, s82.data(), &s82Len, s83.data(), &s83Len);
    const int code = ExitCodeFor(status, "key exchange failed",
                                 "--ppube, --ra or --rb is not on the curve, --key is not on the twist curve, or --r "
                                 "is not below N",
                                 {{"key", key, "a key-exchange key cannot be the point at infinity"},
                                  {"ppube", ppube, "an encryption master public key cannot be the point at infinity"},
                                  {"r", r, "the ephemeral r is a number from 1 to N - 1, not 0"}});
    if (code == kExitOk) {
        // The 0x82 value is S1 for the initiator and SB for the responder; the 0x83 value SA and S2.
        const bool initiator = role == 0;
        PrintValue(initiator ? "ska" : "skb", sk);
        PrintValue(initiator ? "s1" : "sb", s82);
        PrintValue(initiator ? "sa" : "s2", s83);
    }
    return code;
}
