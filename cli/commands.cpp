// SPDX-License-Identifier: Apache-2.0
// The key and message commands of sm9: each reads its options, sets the process-wide setting it needs,
// calls its entry point and prints the outputs in a fixed order.
#include "commands.h"

#include <algorithm>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>

#include "fixed_r_option.h"
#include "message_streams.h"
#include "object_options.h"
#include "option_reader.h"
#include "quorvane/sm9_api.h"
#include "quorvane/sm9_api_fixed_r.h"
#include "quorvane/sm9_api_profiles.h"
#include "quorvane/sm9_stream.h"
#include "quorvane/sm9_tools.h"
#include "toolsupport/hex_text.h"

namespace quorvane {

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
const std::vector<std::string_view> kMacNames = {"sm3", "hmac-sm3"};

void SetObject(SM9Material& object, SM9Kind kind, const Bytes& value, int enType = -1) {
    object.kind = kind;
    object.value = value;
    object.enType = enType;
}

// The name of a user key by its hid.
std::string KeyName(int hid) {
    return hid == 1 ? "signing key (hid 01)" : hid == 2 ? "key-exchange key (hid 02)" : "encryption key (hid 03)";
}

std::string Quoted(const Bytes& id) {
    return "'" + std::string(id.begin(), id.end()) + "'";
}

// Where the key came from, for the messages: the file, or the option.
std::string KeySource(const Invocation& invocation, std::string_view option) {
    const auto file = invocation.values.find(std::string(option) + "-file");
    return file != invocation.values.end() ? "the key in " + file->second : "--" + std::string(option);
}

// A key from a file, or one that came with its master public key, must belong to the identity under the master
// public key (one pairing check). When it
// does not, the message says whose key it is where that can be told: the other party's (`other`, in the key
// exchange, with the role it would take), or another kind of G2 key of the same identity.
struct OtherParty {
    const Bytes* id = nullptr;
    std::string_view role; // "responder" or "initiator"
};
bool KeyBelongs(const Invocation& invocation, const SM9Material& key, int hid, const SM9Material& ppub,
                const Bytes& id, std::string_view option, OtherParty other = {}) {
    // A key from a file is checked against the master public key in use; a bare --key H only when it carries one.
    if (key.masterPublic.empty() && invocation.values.count(std::string(option) + "-file") == 0) {
        return true;
    }
    auto belongs = [&](int h, const Bytes& who) {
        return SM9_CheckUserKey(h, ppub.value.data(), who.data(), static_cast<int>(who.size()), key.value.data()) ==
               SM9_OK;
    };
    if (belongs(hid, id)) {
        return true;
    }
    const std::string source = KeySource(invocation, option);
    const std::string needed = "this command needs the " + KeyName(hid) + " of " + Quoted(id);
    if (other.id != nullptr && belongs(hid, *other.id)) {
        ReportError(source + " is the " + KeyName(hid) + " of " + Quoted(*other.id) + ", the " +
                    std::string(other.role) + "; " + needed);
        ReportHint("give --role " + std::string(other.role) + " to take that side of the exchange");
        return false;
    }
    const int otherHid = hid == 2 ? 3 : hid == 3 ? 2 : 0;
    if (otherHid != 0 && belongs(otherHid, id)) {
        ReportError(source + " is the " + KeyName(otherHid) + " of " + Quoted(id) + "; " + needed);
        return false;
    }
    ReportError(source + (key.encrypted ? " opens with its password, but is" : " is") + " not the " + KeyName(hid) +
                " of " + Quoted(id) + " under its master public key (another identity or master key)");
    return false;
}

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

// genmaster --out-file: both master keys, each with its master public key, as encrypted PEM blocks in one file
// (0600); with --pub-out, both master public keys as PEM blocks. The master public keys also go to standard
// output as name=HEX lines.
bool WriteMasterKeyFiles(const Invocation& invocation, const Bytes& msk, const Bytes& ppube, const Bytes& ppubs) {
    const auto params = ObjectParameters();
    if (!params) {
        return false;
    }
    const ObjectOptions objects(invocation, *params);
    std::optional<std::string> password;
    if (!KeyFilePassword(objects, invocation, password)) {
        return false;
    }
    std::string text;
    bool ok = AppendPem(SM9Kind::Msk, msk, ppubs, &*password, text) &&
              AppendPem(SM9Kind::Msk, msk, ppube, &*password, text) &&
              WriteText(invocation, text, SM9FileAccess::Private);
    SecureWipe(text.data(), text.size());
    SecureWipe(password->data(), password->size());
    if (ok && invocation.values.count("pub-out") != 0) {
        std::string pub;
        ok = AppendPem(SM9Kind::SignMasterPublic, ppubs, {}, nullptr, pub) &&
             AppendPem(SM9Kind::EncMasterPublic, ppube, {}, nullptr, pub) &&
             WriteTextTo(invocation, "pub-out", pub, SM9FileAccess::Public);
    }
    if (ok) {
        PrintValue("ppube", ppube);
        PrintValue("ppubs", ppubs);
    }
    return ok;
}

// userkey --out-file: the identity's three keys, each with its master public key (Ppub-s for the signing key,
// Ppub-e for the others), as encrypted PEM blocks in one file (0600).
bool WriteUserKeyFile(const Invocation& invocation, const SM9CurveParams_SW& params, const Bytes& msk, const Bytes& ds,
                      const Bytes& de02, const Bytes& de03) {
    const ObjectOptions objects(invocation, params);
    SM9Bytes ppube, ppubs;
    std::optional<std::string> password;
    if (!SM9MasterPublicKeys(msk, params, ppube, ppubs)) {
        ReportError("--msk: a master private key is a number from 1 to N - 1");
        return false;
    }
    if (!KeyFilePassword(objects, invocation, password)) {
        return false;
    }
    std::string text;
    const bool ok = AppendPem(SM9Kind::SignKey, ds, ppubs, &*password, text) &&
                    AppendPem(SM9Kind::ExchKey, de02, ppube, &*password, text) &&
                    AppendPem(SM9Kind::EncKey, de03, ppube, &*password, text) &&
                    WriteText(invocation, text, SM9FileAccess::Private);
    SecureWipe(text.data(), text.size());
    SecureWipe(password->data(), password->size());
    return ok;
}

// kx's --ra / --rb: the hexadecimal of the point, or --ra-file / --rb-file (kx-pre's output: its R= line).
bool ReadExchangeValue(const Invocation& invocation, const ObjectOptions& objects, std::string_view name,
                       std::string_view what, Bytes& out) {
    if (invocation.values.count(std::string(name) + "-file") == 0) {
        return OptionReader(invocation).Fixed(name, kG1Bytes, what, out);
    }
    if (!objects.ReadBytes(name, out)) {
        return false;
    }
    if (out.size() != kG1Bytes) {
        ReportError("--" + std::string(name) + "-file: " + std::string(what) + " is 64 bytes, got " +
                    std::to_string(out.size()));
        return false;
    }
    return true;
}

} // namespace

int RunGenMaster(const Invocation& invocation) {
    SM9Form form = SM9Form::Raw;
    if (!ReadForm(invocation, form)) {
        return kExitUsage;
    }
    SM9Material mskObject, ppubeObject, ppubsObject;
    if (invocation.values.count("msk") != 0 || invocation.values.count("msk-file") != 0) {
        // The master public keys of a given master private key.
        const auto params = ObjectParameters();
        if (!params) {
            return kExitRefused;
        }
        const ObjectOptions objects(invocation, *params);
        if (!objects.Read("msk", SM9Kind::Msk, mskObject)) {
            return kExitUsage;
        }
        Bytes ppube, ppubs;
        if (!SM9MasterPublicKeys(mskObject.value, *params, ppube, ppubs)) {
            ReportError("--msk: a master private key is a number from 1 to N - 1");
            return kExitUsage;
        }
        SetObject(ppubeObject, SM9Kind::EncMasterPublic, ppube);
        SetObject(ppubsObject, SM9Kind::SignMasterPublic, ppubs);
        return WriteObject(invocation, "ppube", ppubeObject, form, false) &&
                       WriteObject(invocation, "ppubs", ppubsObject, form, false)
                   ? kExitOk
                   : kExitUsage;
    }
    Bytes msk(kNumberBytes), ppube(kG1Bytes), ppubs(kG2Bytes);
    const WipeOnExit wipe{&msk};
    int mskLen = Size(msk), ppubeLen = Size(ppube), ppubsLen = Size(ppubs);
    const int status = SM9_GenMasterKey(msk.data(), &mskLen, ppube.data(), &ppubeLen, ppubs.data(), &ppubsLen);
    const int code = ExitCodeFor(status, "master key generation failed", "");
    if (code == kExitOk) {
        if (invocation.values.count("out-file") != 0) {
            return WriteMasterKeyFiles(invocation, msk, ppube, ppubs) ? kExitOk : kExitUsage;
        }
        SetObject(mskObject, SM9Kind::Msk, msk);
        SetObject(ppubeObject, SM9Kind::EncMasterPublic, ppube);
        SetObject(ppubsObject, SM9Kind::SignMasterPublic, ppubs);
        SecureWipe(msk.data(), msk.size());
        if (!WriteObject(invocation, "msk", mskObject, form, false) ||
            !WriteObject(invocation, "ppube", ppubeObject, form, false) ||
            !WriteObject(invocation, "ppubs", ppubsObject, form, false)) {
            return kExitUsage;
        }
    }
    return code;
}

int RunUserKey(const Invocation& invocation) {
    const OptionReader options(invocation);
    const auto params = ObjectParameters();
    if (!params) {
        return kExitRefused;
    }
    const ObjectOptions objects(invocation, *params);
    SM9Material mskObject;
    Bytes id;
    SM9Form form = SM9Form::Raw;
    if (!objects.Read("msk", SM9Kind::Msk, mskObject) || !options.HexOrText("id", id) || !ReadForm(invocation, form)) {
        return kExitUsage;
    }
    const Bytes& msk = mskObject.value;
    Bytes ds(kG1Bytes), de02(kG2Bytes), de03(kG2Bytes);
    const WipeOnExit wipe{&ds, &de02, &de03};
    int dsLen = Size(ds), de02Len = Size(de02), de03Len = Size(de03);
    const int status = SM9_CalcUserKey(msk.data(), id.data(), Size(id), ds.data(), &dsLen, de02.data(), &de02Len,
                                       de03.data(), &de03Len);
    if (status == SM9_BAD_INPUT) {
        // The identity always decodes here: the master private key is no key.
        ReportError("--msk: a master private key is a number from 1 to N - 1");
        return kExitUsage;
    }
    const int code = ExitCodeFor(status, "user key extraction failed (choose another master key)", "--id");
    if (code == kExitOk && invocation.values.count("out-file") != 0) {
        return WriteUserKeyFile(invocation, *params, msk, ds, de02, de03) ? kExitOk : kExitUsage;
    }
    if (code == kExitOk) {
        SM9Material keys[3];
        SetObject(keys[0], SM9Kind::SignKey, ds);
        SetObject(keys[1], SM9Kind::ExchKey, de02);
        SetObject(keys[2], SM9Kind::EncKey, de03);
        SecureWipe(ds.data(), ds.size());
        SecureWipe(de02.data(), de02.size());
        SecureWipe(de03.data(), de03.size());
        for (const SM9Material& key : keys) {
            if (!WriteObject(invocation, OutputName(key.kind), key, form, false)) {
                return kExitUsage;
            }
        }
    }
    return code;
}

int RunSign(const Invocation& invocation) {
    const auto params = ObjectParameters();
    if (!params) {
        return kExitRefused;
    }
    const ObjectOptions objects(invocation, *params);
    SM9Material keyObject, ppubsObject;
    Bytes msg;
    const WipeOnExit wipe{&msg};
    std::unique_ptr<PieceSource> source;
    SM9Form form = SM9Form::Raw;
    FixedROption fixedR;
    if (!objects.Read("key", SM9Kind::SignKey, keyObject) || !objects.MasterPublic("ppubs", keyObject, ppubsObject) ||
        !OpenMessage(invocation, false, msg, source) || !ReadForm(invocation, form) || !ReadFixedR(invocation, fixedR)) {
        return kExitUsage;
    }
    const Bytes& ppubs = ppubsObject.value;
    const Bytes& key = keyObject.value;
    Bytes sig;
    std::string readError;
    const int status = fixedR.given ? SignWithFixedR(fixedR, ppubs, key, *source, sig, readError)
                                    : SignPieces(ppubs, key, *source, sig, readError);
    if (!readError.empty()) {
        ReportError("--msg-file: " + readError);
        return kExitUsage;
    }
    const int code =
        ExitCodeFor(status, "signing failed",
                    fixedR.Undecodable("--ppubs is not a point of G2 or --key is not on the curve"),
                    {{"key", key, "a signing key cannot be the point at infinity"},
                     {"ppubs", ppubs, "a signature master public key cannot be the point at infinity"}});
    if (code == kExitOk) {
        SM9Material signature;
        SetObject(signature, SM9Kind::Signature, sig);
        if (!WriteObject(invocation, "sig", signature, form, true)) {
            return kExitUsage;
        }
    }
    return code;
}

int RunVerify(const Invocation& invocation) {
    const OptionReader options(invocation);
    const auto params = ObjectParameters();
    if (!params) {
        return kExitRefused;
    }
    const ObjectOptions objects(invocation, *params);
    SM9Material ppubsObject, sigObject;
    Bytes id, msg;
    std::unique_ptr<PieceSource> source;
    if (!objects.Read("ppubs", SM9Kind::SignMasterPublic, ppubsObject) || !options.HexOrText("id", id) ||
        !objects.Read("sig", SM9Kind::Signature, sigObject) || !OpenMessage(invocation, false, msg, source)) {
        return kExitUsage;
    }
    const Bytes& ppubs = ppubsObject.value;
    const Bytes& sig = sigObject.value;
    std::string readError;
    const int status = VerifyPieces(ppubs, id, *source, sig, readError);
    if (!readError.empty()) {
        ReportError("--msg-file: " + readError);
        return kExitUsage;
    }
    if (status == SM9_OK) {
        std::cout << "valid\n";
        return kExitOk;
    }
    if (status == SM9_FAILED) {
        std::cout << "invalid\n";
        return kExitRefused;
    }
    return ExitCodeFor(status, "verification failed",
                       "--ppubs is not a point of G2 or the point S of --sig is not on the curve",
                       {{"ppubs", ppubs, "a signature master public key cannot be the point at infinity"}});
}

int RunEncrypt(const Invocation& invocation) {
    const OptionReader options(invocation);
    const auto params = ObjectParameters();
    if (!params) {
        return kExitRefused;
    }
    const ObjectOptions objects(invocation, *params);
    SM9Material ppubeObject;
    Bytes id, msg;
    const WipeOnExit wipe{&msg};
    std::unique_ptr<PieceSource> source;
    int mode = 0;
    int mac = 0;
    SM9Form form = SM9Form::Raw;
    FixedROption fixedR;
    if (!objects.Read("ppube", SM9Kind::EncMasterPublic, ppubeObject) || !options.HexOrText("id", id) ||
        !options.Choice("mode", kModeNames, 0, mode) || !options.Choice("mac", kMacNames, 0, mac) ||
        !ReadForm(invocation, form) || !OpenMessage(invocation, true, msg, source) || !ReadFixedR(invocation, fixedR)) {
        return kExitUsage;
    }
    if (source->Length() > SM9_STREAM_LONGEST_MESSAGE) {
        ReportError("the message is longer than " + std::to_string(SM9_STREAM_LONGEST_MESSAGE) +
                    " bytes, the most the key derivation covers");
        return kExitUsage;
    }
    const Bytes& ppube = ppubeObject.value;
    // The raw form and DER go out as they are made.
    auto sink = ResultSink::Open(invocation, "ct", SM9FileAccess::Public);
    if (!sink || (form == SM9Form::Der &&
                  !sink->CiphertextAsDer(mode, SM9_StreamCiphertextLength(mode, source->Length()) - 96))) {
        return kExitUsage;
    }
    std::string ioError;
    const int integrity = mac == 0 ? SM9_MAC_SM3 : SM9_MAC_HMAC_SM3;
    const int status = fixedR.given ? EncryptWithFixedR(fixedR, ppube, id, mode, integrity, *source, *sink, ioError)
                                    : EncryptPieces(ppube, id, mode, integrity, *source, *sink, ioError);
    if (!ioError.empty()) {
        if (ioError != kReported) {
            ReportError("--msg-file: " + ioError);
        }
        return kExitUsage;
    }
    const int code = ExitCodeFor(status, "encryption failed", fixedR.Undecodable("--ppube is not on the curve"),
                                 {{"ppube", ppube, "an encryption master public key cannot be the point at infinity"}});
    if (code != kExitOk) {
        return code;
    }
    return sink->Commit() ? kExitOk : kExitUsage;
}

int RunDecrypt(const Invocation& invocation) {
    const OptionReader options(invocation);
    const auto params = ObjectParameters();
    if (!params) {
        return kExitRefused;
    }
    ObjectOptions objects(invocation, *params);
    SM9Material keyObject, ppubeObject, ctObject;
    Bytes id;
    int mode = 0;
    int mac = -1; // either: the standard's first
    if (!objects.Read("key", SM9Kind::EncKey, keyObject) || !objects.MasterPublic("ppube", keyObject, ppubeObject) ||
        !options.HexOrText("id", id) || !options.Choice("mode", kModeNames, 0, mode) ||
        !options.Choice("mac", kMacNames, -1, mac)) {
        return kExitUsage;
    }
    // A large ciphertext file is read in pieces; a small one (and --ct H) in any form of the object reader.
    std::unique_ptr<PieceSource> source;
    if (!OpenCiphertext(invocation, objects, source, ctObject)) {
        return kExitUsage;
    }
    if (ctObject.enType >= 0) {
        // A DER ciphertext names its mode.
        if (invocation.values.count("mode") != 0 && mode != ctObject.enType) {
            ReportError("--mode " + std::string(kModeNames[static_cast<std::size_t>(mode)]) +
                        " contradicts the ciphertext's EnType " + std::to_string(ctObject.enType) + " (" +
                        std::string(kModeNames[static_cast<std::size_t>(ctObject.enType)]) + ")");
            return kExitUsage;
        }
        mode = ctObject.enType;
    }
    if (!KeyBelongs(invocation, keyObject, 3, ppubeObject, id, "key")) {
        return kExitUsage;
    }
    const Bytes& ppube = ppubeObject.value;
    const Bytes& key = keyObject.value;
    // The plaintext waits in a temporary file until C3 has matched; otherwise it is removed.
    auto sink = ResultSink::Open(invocation, "msg", SM9FileAccess::Private);
    if (!sink) {
        return kExitUsage;
    }
    std::string ioError;
    int status = SM9_FAILED;
    if (mac == 0 || mac == -1) {
        status = DecryptPieces(ppube, key, id, mode, SM9_MAC_SM3, *source, *sink, ioError);
    }
    if (ioError.empty() && (mac == 1 || (mac == -1 && status == SM9_FAILED))) {
        status = DecryptPieces(ppube, key, id, mode, SM9_MAC_HMAC_SM3, *source, *sink, ioError);
        if (status == SM9_OK && mac == -1) {
            std::cerr << "sm9: note: C3 is HMAC-SM3(K2, C2), the HMAC-SM3 integrity profile of other toolkits, not "
                         "the standard's SM3(C2 || K2)\n";
        }
    }
    if (!ioError.empty()) {
        sink->Discard();
        if (ioError != kReported) {
            ReportError("--ct-file: " + ioError);
        }
        return kExitUsage;
    }
    const int code = ExitCodeFor(status,
                                 "decryption failed: the integrity value does not match (another key, identity or "
                                 "mode, or a changed ciphertext)",
                                 "--ppube or the point C1 of --ct is not on the curve, or --key is not a point "
                                 "of G2",
                                 {{"key", key, "an encryption key cannot be the point at infinity"}});
    if (code != kExitOk) {
        sink->Discard();
        return code;
    }
    return sink->Commit() ? kExitOk : kExitUsage;
}

int RunWrap(const Invocation& invocation) {
    const OptionReader options(invocation);
    const auto params = ObjectParameters();
    if (!params) {
        return kExitRefused;
    }
    const ObjectOptions objects(invocation, *params);
    SM9Material ppubeObject;
    Bytes id;
    SM9Form form = SM9Form::Raw;
    FixedROption fixedR;
    if (!objects.Read("ppube", SM9Kind::EncMasterPublic, ppubeObject) || !options.HexOrText("id", id) ||
        !ReadForm(invocation, form) || !ReadFixedR(invocation, fixedR)) {
        return kExitUsage;
    }
    const Bytes& ppube = ppubeObject.value;
    Bytes key(32), enc(kG1Bytes);
    const WipeOnExit wipe{&key};
    int keyLen = Size(key), encLen = Size(enc);
    const int status =
        fixedR.given
            ? SM9_WrapWithR(fixedR.r.data(), ppube.data(), id.data(), Size(id), key.data(), &keyLen, enc.data(), &encLen)
            : SM9_Wrap(ppube.data(), id.data(), Size(id), key.data(), &keyLen, enc.data(), &encLen);
    const int code = ExitCodeFor(status, "key encapsulation failed", fixedR.Undecodable("--ppube is not on the curve"),
                                 {{"ppube", ppube, "an encryption master public key cannot be the point at infinity"}});
    if (code == kExitOk) {
        key.resize(static_cast<std::size_t>(keyLen));
        PrintValue("key", key);
        SM9Material encapsulation;
        SetObject(encapsulation, SM9Kind::Encapsulation, enc);
        if (!WriteObject(invocation, "enc", encapsulation, form, false)) {
            return kExitUsage;
        }
    }
    return code;
}

int RunUnwrap(const Invocation& invocation) {
    const OptionReader options(invocation);
    const auto params = ObjectParameters();
    if (!params) {
        return kExitRefused;
    }
    const ObjectOptions objects(invocation, *params);
    SM9Material keyObject, ppubeObject, encObject;
    Bytes id;
    if (!objects.Read("key", SM9Kind::EncKey, keyObject) || !objects.MasterPublic("ppube", keyObject, ppubeObject) ||
        !options.HexOrText("id", id) || !objects.Read("enc", SM9Kind::Encapsulation, encObject)) {
        return kExitUsage;
    }
    if (!KeyBelongs(invocation, keyObject, 3, ppubeObject, id, "key")) {
        return kExitUsage;
    }
    const Bytes& ppube = ppubeObject.value;
    const Bytes& key = keyObject.value;
    const Bytes& enc = encObject.value;
    Bytes unwrapped(32);
    const WipeOnExit wipe{&unwrapped};
    const int status = CallWithOutput(unwrapped, [&](unsigned char* out, int* outLen) {
        return SM9_Unwrap(ppube.data(), key.data(), id.data(), Size(id), enc.data(), out, outLen);
    });
    const int code = ExitCodeFor(status, "key decapsulation failed",
                                 "--ppube or --enc is not on the curve, or --key is not a point of G2",
                                 {{"key", key, "an encryption key cannot be the point at infinity"}});
    if (code == kExitOk && !WriteData(invocation, "key", unwrapped, true, SM9FileAccess::Private)) {
        return kExitUsage;
    }
    return code;
}

int RunKeyExchangePre(const Invocation& invocation) {
    const OptionReader options(invocation);
    const auto params = ObjectParameters();
    if (!params) {
        return kExitRefused;
    }
    const ObjectOptions objects(invocation, *params);
    SM9Material ppubeObject;
    Bytes peer;
    FixedROption fixedR;
    if (!objects.Read("ppube", SM9Kind::EncMasterPublic, ppubeObject) || !options.HexOrText("peer-id", peer) ||
        !ReadFixedR(invocation, fixedR)) {
        return kExitUsage;
    }
    const Bytes& ppube = ppubeObject.value;
    Bytes r(kNumberBytes), R(kG1Bytes);
    const WipeOnExit wipe{&r};
    int rLen = Size(r), RLen = Size(R);
    const int status = fixedR.given ? SM9_KeyExchangePreWithR(fixedR.r.data(), ppube.data(), peer.data(), Size(peer),
                                                              r.data(), &rLen, R.data(), &RLen)
                                    : SM9_KeyExchangePre(ppube.data(), peer.data(), Size(peer), r.data(), &rLen, R.data(), &RLen);
    const int code = ExitCodeFor(status, "key exchange pre-processing failed",
                                 fixedR.Undecodable("--ppube is not on the curve"),
                                 {{"ppube", ppube, "an encryption master public key cannot be the point at infinity"}});
    if (code == kExitOk) {
        r.resize(static_cast<std::size_t>(rLen));
        if (invocation.values.count("out-file") != 0) {
            // r is the secret of this side: the file is 0600. kx reads both lines from it (--r-file, --ra-file).
            std::string text = "r=" + FormatHexText(r) + "\nR=" + FormatHexText(R) + "\n";
            const bool written = WriteText(invocation, text, SM9FileAccess::Private);
            SecureWipe(text.data(), text.size());
            return written ? kExitOk : kExitUsage;
        }
        PrintValue("r", r);
        PrintValue("R", R);
    }
    return code;
}

int RunKeyExchange(const Invocation& invocation) {
    const OptionReader options(invocation);
    const auto params = ObjectParameters();
    if (!params) {
        return kExitRefused;
    }
    const ObjectOptions objects(invocation, *params);
    SM9Material keyObject, ppubeObject;
    Bytes ida, idb, r, ra, rb, sk;
    const WipeOnExit wipe{&r, &sk};
    int klen = 0;
    int role = 0;
    const bool rFromFile = invocation.values.count("r-file") != 0;
    if (rFromFile && invocation.values.count("r") != 0) {
        ReportError("give only one of --r and --r-file");
        return kExitUsage;
    }
    if (!objects.Read("key", SM9Kind::ExchKey, keyObject) || !objects.MasterPublic("ppube", keyObject, ppubeObject) ||
        !options.HexOrText("ida", ida) || !options.HexOrText("idb", idb) ||
        !options.Count("klen", kLongestSharedKey, klen) ||
        !(rFromFile ? objects.ReadBytes("r", r) : options.Bounded("r", kNumberBytes, "the ephemeral r of kx-pre", r)) ||
        !ReadExchangeValue(invocation, objects, "ra", "the initiator's R (G1 point)", ra) ||
        !ReadExchangeValue(invocation, objects, "rb", "the responder's R (G1 point)", rb) ||
        !options.Choice("role", kRoleNames, 0, role)) {
        return kExitUsage;
    }
    if (r.empty() || r.size() > kNumberBytes) {
        ReportError("--r-file: the ephemeral r of kx-pre is 1 to 32 bytes, got " + std::to_string(r.size()));
        return kExitUsage;
    }
    if (klen == 0) {
        ReportError("--klen: the shared key is 1 to " + std::to_string(kLongestSharedKey) + " bytes, not 0");
        return kExitUsage;
    }
    // The key of this party: the initiator's identity is IDA, the responder's IDB.
    if (!KeyBelongs(invocation, keyObject, 2, ppubeObject, role == 0 ? ida : idb, "key",
                    {role == 0 ? &idb : &ida, role == 0 ? "responder" : "initiator"})) {
        return kExitUsage;
    }
    const Bytes& ppube = ppubeObject.value;
    const Bytes& key = keyObject.value;
    g_keyExchangeRole = role;
    sk.resize(static_cast<std::size_t>(klen));
    Bytes s82(kConfirmationBytes), s83(kConfirmationBytes);
    int skLen = Size(sk), s82Len = Size(s82), s83Len = Size(s83);
    const int status =
        SM9_KeyExchange(ppube.data(), key.data(), ida.data(), Size(ida), idb.data(), Size(idb), klen, r.data(), Size(r),
                        ra.data(), rb.data(), sk.data(), &skLen, s82.data(), &s82Len, s83.data(), &s83Len);
    const int code = ExitCodeFor(status, "key exchange failed",
                                 "--ppube, --ra or --rb is not on the curve, --key is not a point of G2, or --r "
                                 "is not below N",
                                 {{"key", key, "a key-exchange key cannot be the point at infinity"},
                                  {"ppube", ppube, "an encryption master public key cannot be the point at infinity"},
                                  {"r", r, "the ephemeral r is a number from 1 to N - 1, not 0"}});
    if (code == kExitOk) {
        // The 0x82 value is S1 for the initiator and SB for the responder; the 0x83 value SA and S2.
        const bool initiator = role == 0;
        // The shared key into --out-file (0600) when given; the confirmation values are public.
        if (!WriteData(invocation, initiator ? "ska" : "skb", sk, true, SM9FileAccess::Private)) {
            return kExitUsage;
        }
        PrintValue(initiator ? "s1" : "sb", s82);
        PrintValue(initiator ? "sa" : "s2", s83);
    }
    return code;
}

} // namespace quorvane
