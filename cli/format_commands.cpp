// SPDX-License-Identifier: Apache-2.0
// sm9 convert and sm9 inspect: any SM9 object from any of its forms into another, and a field-by-field
// account of one.
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "commands.h"
#include "object_options.h"
#include "option_reader.h"
#include "quorvane/sm9_tools.h"
#include "toolsupport/object_forms.h"

namespace quorvane {

namespace {

const std::vector<std::string_view> kTargetNames = {"raw", "der", "pem"};
const std::vector<std::string_view> kModeNames = {"kdf", "sm4"};

// --type T, optional: Unknown when absent.
bool ReadKind(const Invocation& invocation, SM9Kind& kind) {
    kind = SM9Kind::Unknown;
    const auto it = invocation.values.find("type");
    if (it == invocation.values.end()) {
        return true;
    }
    if (!SM9ParseKindName(it->second, kind)) {
        ReportError("--type: expected msk, ppubs, ppube, sign-key, enc-key, exch-key, sig, ct or enc, got '" +
                    it->second + "'");
        return false;
    }
    return true;
}

// Gives a private key the master public key of --ppubs or --ppube.
bool AttachMasterPublic(const ObjectOptions& objects, SM9Material& material) {
    const bool sign = objects.Given("ppubs");
    const bool enc = objects.Given("ppube");
    if (!sign && !enc) {
        return true;
    }
    if (sign && enc) {
        ReportError("give only one of --ppubs and --ppube");
        return false;
    }
    const SM9Kind kind = sign ? SM9Kind::SignMasterPublic : SM9Kind::EncMasterPublic;
    SM9Material ppub;
    std::string error;
    if (!objects.Read(sign ? "ppubs" : "ppube", kind, ppub) ||
        !SM9AttachMasterPublic(material, kind, ppub.value, objects.Params(), sign ? "--ppubs" : "--ppube", error)) {
        if (!error.empty()) {
            ReportError(error);
        }
        return false;
    }
    return true;
}

// The user key kinds whose blocks a key file may hold besides the first.
bool HoldsBlockOf(const Invocation& invocation, SM9Kind kind) {
    const auto path = invocation.values.find("in-file");
    if (path == invocation.values.end() || path->second == "-") {
        return false;
    }
    std::ifstream in(path->second, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* label = kind == SM9Kind::SignKey ? "SM9 SIGN PRIVATE KEY-----" : "SM9 ENC PRIVATE KEY-----";
    return text.find(label) != std::string::npos;
}

// convert --pub: the master public keys of a master key, or those the user keys of a key file carry, as PEM
// blocks (--to pem, the default) or name=HEX lines (--to raw).
int ConvertToPublic(const Invocation& invocation, const ObjectOptions& objects, SM9Kind kind, int target) {
    if (target == 1) {
        ReportError("--pub writes pem or raw (a master key has two master public keys)");
        return kExitUsage;
    }
    SM9Material key;
    if (!objects.Read("in", kind, key)) {
        return kExitUsage;
    }
    SM9Bytes ppubs, ppube;
    const auto take = [&](const SM9Material& m) {
        (m.masterPublic.size() == SM9RawSize(SM9Kind::SignMasterPublic) ? ppubs : ppube) = m.masterPublic;
    };
    switch (key.kind) {
    case SM9Kind::Msk:
        if (!SM9MasterPublicKeys(key.value, objects.Params(), ppube, ppubs)) {
            ReportError("--in: a master private key is a number from 1 to N - 1");
            return kExitUsage;
        }
        break;
    case SM9Kind::SignKey:
    case SM9Kind::EncKey:
    case SM9Kind::ExchKey:
        if (key.masterPublic.empty()) {
            ReportError("--pub: the key does not carry its master public key");
            return kExitUsage;
        }
        take(key);
        // A file of userkey's blocks holds both master public keys: the signing key's and the encryption key's.
        for (const SM9Kind other : {SM9Kind::SignKey, SM9Kind::EncKey}) {
            SM9Material more;
            if (other != key.kind && HoldsBlockOf(invocation, other)) {
                if (!objects.Read("in", other, more)) {
                    return kExitUsage;
                }
                take(more);
            }
        }
        break;
    default:
        ReportError("--pub: " + std::string(SM9KindName(key.kind)) + " is no key");
        return kExitUsage;
    }
    if (target == 0) {
        for (const auto& [name, value] : {std::pair{"ppubs", &ppubs}, std::pair{"ppube", &ppube}}) {
            if (!value->empty()) {
                PrintValue(name, *value);
            }
        }
        return kExitOk;
    }
    std::string text;
    if ((!ppubs.empty() && !AppendPem(SM9Kind::SignMasterPublic, ppubs, {}, nullptr, text)) ||
        (!ppube.empty() && !AppendPem(SM9Kind::EncMasterPublic, ppube, {}, nullptr, text))) {
        return kExitUsage;
    }
    return WriteText(invocation, text, SM9FileAccess::Public) ? kExitOk : kExitUsage;
}

} // namespace

int RunConvert(const Invocation& invocation) {
    const OptionReader options(invocation);
    const auto params = ObjectParameters();
    if (!params) {
        return kExitRefused;
    }
    const ObjectOptions objects(invocation, *params, true);
    SM9Kind kind = SM9Kind::Unknown;
    int target = -1;
    int mode = -1;
    if (!ReadKind(invocation, kind) || !options.Choice("to", kTargetNames, -1, target) ||
        !options.Choice("mode", kModeNames, -1, mode)) {
        return kExitUsage;
    }
    if (invocation.values.count("pub") != 0) {
        return ConvertToPublic(invocation, objects, kind, target < 0 ? 2 : target);
    }
    if (target < 0) {
        ReportError("--to raw|der|pem is required");
        return kExitUsage;
    }
    const bool noPass = invocation.values.count("no-pass") != 0;
    const bool outPass = invocation.values.count("out-pass") != 0;
    if (noPass && outPass) {
        ReportError("give only one of --out-pass and --no-pass");
        return kExitUsage;
    }
    SM9Material material;
    if (!objects.Read("in", kind, material) || !AttachMasterPublic(objects, material)) {
        return kExitUsage;
    }
    if (mode >= 0) {
        if (material.kind != SM9Kind::Ciphertext) {
            ReportError("--mode goes with a ciphertext");
            return kExitUsage;
        }
        if (material.enType >= 0 && material.enType != mode) {
            ReportError("--mode " + std::string(kModeNames[static_cast<std::size_t>(mode)]) +
                        " contradicts the ciphertext's EnType " + std::to_string(material.enType));
            return kExitUsage;
        }
        material.enType = mode;
    }
    const SM9Form form = target == 0 ? SM9Form::Raw : target == 1 ? SM9Form::Der : SM9Form::Pem;
    switch (SM9CheckConversion(material, form, outPass, noPass)) {
    case SM9ConversionCheck::PasswordForPublic:
        ReportError("--out-pass: only a private key is written encrypted");
        return kExitUsage;
    case SM9ConversionCheck::PasswordForRaw:
        ReportError("--out-pass: the raw form cannot be encrypted (use --to der or --to pem)");
        return kExitUsage;
    case SM9ConversionCheck::PlainPrivatePem:
        ReportError("a private key PEM is written encrypted with --out-pass SRC; --no-pass writes it in plain");
        ReportHint("--out-pass pass:TEXT, env:VAR, file:PATH, fd:N or stdin");
        return kExitUsage;
    case SM9ConversionCheck::Ok:
        break;
    }
    std::optional<std::string> password;
    if (!objects.Password("out-pass", password)) {
        return kExitUsage;
    }
    SM9Bytes bytes;
    std::string text, error;
    bool written = SM9ConvertObject(material, form, password ? &*password : nullptr, bytes, text, error);
    if (!written) {
        ReportError(error);
    } else if (form == SM9Form::Pem) {
        written = WriteText(invocation, text, AccessOf(material.kind));
    } else {
        written = WriteData(invocation, OutputName(material.kind), bytes, true, AccessOf(material.kind));
        // The master public key a key carries goes with it in the raw form.
        if (written && form == SM9Form::Raw && !material.masterPublic.empty() &&
            invocation.values.count("out-file") == 0) {
            PrintValue(material.masterPublic.size() == SM9RawSize(SM9Kind::SignMasterPublic) ? "ppubs" : "ppube",
                       material.masterPublic);
        }
    }
    SecureWipe(text.data(), text.size());
    SecureWipe(bytes.data(), bytes.size());
    if (password) {
        std::string& secret = *password;
        SecureWipe(secret.data(), secret.size());
    }
    return written ? kExitOk : kExitUsage;
}

int RunInspect(const Invocation& invocation) {
    const auto params = ObjectParameters();
    if (!params) {
        return kExitRefused;
    }
    const ObjectOptions objects(invocation, *params, true);
    SM9Kind kind = SM9Kind::Unknown;
    if (!ReadKind(invocation, kind)) {
        return kExitUsage;
    }
    SM9Material material;
    der::Dump dump;
    std::string error;
    int code = kExitOk;
    const bool valid = objects.ReadForInspect("in", kind, material, dump, error, code);
    if (!valid && error == kSM9WrongPassword) {
        ReportError(error);
        return kExitUsage;
    }
    std::cout << SM9InspectListing(material, dump, valid, error);
    if (!valid) {
        if (!error.empty()) {
            ReportError(error);
        }
        return kExitUsage;
    }
    return kExitOk;
}

} // namespace quorvane
