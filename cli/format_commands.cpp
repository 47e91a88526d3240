// sm9 convert and sm9 inspect: any SM9 object from any of its forms into another, and a field-by-field
// account of one.
#include <iostream>
#include <optional>
#include <string>

#include "base/wipe.h"
#include "commands.h"
#include "object_options.h"
#include "objects/pkcs8.h"
#include "option_reader.h"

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

// Gives a private key the master public key of --ppubs or --ppube, checked against what it already has.
bool AttachMasterPublic(const ObjectOptions& objects, SM9Material& material) {
    const bool sign = objects.Given("ppubs");
    const bool enc = objects.Given("ppube");
    if (!sign && !enc) {
        return true;
    }
    const std::string option = sign ? "--ppubs" : "--ppube";
    if (sign && enc) {
        ReportError("give only one of --ppubs and --ppube");
        return false;
    }
    if (!SM9IsPrivateKind(material.kind)) {
        ReportError(option + " goes with a private key, not " + SM9KindDescription(material.kind));
        return false;
    }
    if ((material.kind == SM9Kind::SignKey && !sign) ||
        ((material.kind == SM9Kind::EncKey || material.kind == SM9Kind::ExchKey) && !enc)) {
        ReportError(option + ": " + SM9KindDescription(material.kind) + " goes with " +
                    (sign ? "Ppub-e (--ppube)" : "Ppub-s (--ppubs)"));
        return false;
    }
    SM9Material ppub;
    if (!objects.Read(sign ? "ppubs" : "ppube", sign ? SM9Kind::SignMasterPublic : SM9Kind::EncMasterPublic, ppub)) {
        return false;
    }
    if (!material.masterPublic.empty() && material.masterPublic != ppub.value) {
        ReportError(option + " is not the master public key that the key carries");
        return false;
    }
    if (material.kind == SM9Kind::Msk) {
        SM9Bytes ppube, ppubs;
        if (!SM9MasterPublicKeys(material.value, objects.Params(), ppube, ppubs) ||
            (sign ? ppubs : ppube) != ppub.value) {
            ReportError(option + " is not the master public key of this master private key");
            return false;
        }
    }
    material.masterPublic = ppub.value;
    return true;
}

std::string TagColumn(std::uint8_t tag) {
    return tag == 0 ? "-" : der::TagName(tag);
}

} // namespace

int RunConvert(const Invocation& invocation) {
    const OptionReader options(invocation);
    const auto params = SM9FormatParameters();
    if (!params) {
        ReportError("set-up of the system parameters failed");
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
    const bool isPrivate = SM9IsPrivateKind(material.kind);
    if (outPass && (!isPrivate || target == 0)) {
        ReportError(!isPrivate ? "--out-pass: only a private key is written encrypted"
                               : "--out-pass: the raw form cannot be encrypted (use --to der or --to pem)");
        return kExitUsage;
    }
    if (target == 2 && isPrivate && !outPass && !noPass) {
        ReportError("a private key PEM is written encrypted with --out-pass SRC; --no-pass writes it in plain");
        ReportHint("--out-pass pass:TEXT, env:VAR, file:PATH, fd:N or stdin");
        return kExitUsage;
    }
    std::optional<std::string> password;
    if (!objects.Password("out-pass", password)) {
        return kExitUsage;
    }
    std::string error;
    bool written = false;
    if (target == 2) {
        std::string text;
        if (!SM9EncodePem(material, password ? &*password : nullptr, pkcs8::kWriteIterations, text, error)) {
            ReportError(error);
            return kExitUsage;
        }
        written = WriteText(invocation, text);
        SecureWipe(text.data(), text.size());
    } else if (password) {
        SM9Bytes der;
        if (!SM9EncodeEncryptedDer(material, *password, pkcs8::kWriteIterations, der, error)) {
            ReportError(error);
            return kExitUsage;
        }
        written = WriteData(invocation, OutputName(material.kind), der, true);
    } else {
        const SM9Form form = target == 0 ? SM9Form::Raw : SM9Form::Der;
        written = WriteObject(invocation, OutputName(material.kind), material, form, true);
        // The master public key a key carries goes with it in the raw form and the bare DER forms.
        if (written && form == SM9Form::Raw && !material.masterPublic.empty() &&
            invocation.values.count("out-file") == 0) {
            PrintValue(material.masterPublic.size() == SM9RawSize(SM9Kind::SignMasterPublic) ? "ppubs" : "ppube",
                       material.masterPublic);
        }
    }
    if (password) {
        std::string& secret = *password;
        SecureWipe(secret.data(), secret.size());
    }
    return written ? kExitOk : kExitUsage;
}

int RunInspect(const Invocation& invocation) {
    const auto params = SM9FormatParameters();
    if (!params) {
        ReportError("set-up of the system parameters failed");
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
    if (valid) {
        std::cout << "object: " << SM9KindName(material.kind) << " (" << SM9KindDescription(material.kind) << ")\n";
        std::cout << "form: " << SM9FormName(material.form) << (material.encrypted ? ", encrypted" : "") << ", "
                  << material.structure << "\n";
    }
    if (!dump.empty()) {
        std::cout << "offset\ttag\tlength\tfield\tvalue\tverdict\n";
        for (const der::Field& field : dump) {
            std::cout << field.offset << '\t' << TagColumn(field.tag) << '\t' << field.length << '\t' << field.name
                      << '\t' << (field.value.empty() ? "-" : field.value) << '\t'
                      << (field.valid ? field.verdict : "invalid: " + field.verdict) << '\n';
        }
    }
    if (!valid) {
        if (!error.empty()) {
            std::cout << "invalid: " << error << '\n';
            ReportError(error);
        }
        return kExitUsage;
    }
    std::cout << "valid\n";
    return kExitOk;
}
