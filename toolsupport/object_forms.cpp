// SPDX-License-Identifier: Apache-2.0
#include "toolsupport/object_forms.h"

#include <sstream>

#include "quorvane/sm9_tools.h"

namespace quorvane {

namespace {

std::string TagColumn(std::uint8_t tag) {
    return tag == 0 ? "-" : der::TagName(tag);
}

} // namespace

SM9DecodeStatus SM9ReadObject(const SM9Bytes& data, SM9Kind kind, const SM9PasswordPrompt& prompt,
                              const SM9CurveParams_SW& params, SM9Material& out, std::string& error, der::Dump* dump) {
    SM9DecodeStatus status = SM9DecodeObject(data.data(), data.size(), kind, nullptr, params, out, error, dump);
    if (status != SM9DecodeStatus::NeedsPassword) {
        return status;
    }
    std::string password;
    const SM9PasswordAnswer answer = prompt ? prompt(password) : SM9PasswordAnswer::None;
    if (answer != SM9PasswordAnswer::Given) {
        SecureWipe(password.data(), password.size());
        if (answer == SM9PasswordAnswer::Failed) {
            error.clear();
        }
        return SM9DecodeStatus::NeedsPassword;
    }
    if (dump != nullptr) {
        dump->clear();
    }
    out.kind = SM9Kind::Unknown;
    status = SM9DecodeObject(data.data(), data.size(), kind, &password, params, out, error, dump);
    SecureWipe(password.data(), password.size());
    if (status == SM9DecodeStatus::WrongPassword && dump != nullptr) {
        dump->clear();
    }
    return status;
}

std::string SM9InspectListing(const SM9Material& material, const der::Dump& dump, bool valid,
                              const std::string& error) {
    std::ostringstream text;
    if (valid) {
        text << "object: " << SM9KindName(material.kind) << " (" << SM9KindDescription(material.kind) << ")\n";
        text << "form: " << SM9FormName(material.form) << (material.encrypted ? ", encrypted" : "") << ", "
             << material.structure << "\n";
    }
    if (!dump.empty()) {
        text << "offset\ttag\tlength\tfield\tvalue\tverdict\n";
        for (const der::Field& field : dump) {
            text << field.offset << '\t' << TagColumn(field.tag) << '\t' << field.length << '\t' << field.name << '\t'
                 << (field.value.empty() ? "-" : field.value) << '\t'
                 << (field.valid ? field.verdict : "invalid: " + field.verdict) << '\n';
        }
    }
    if (valid) {
        text << "valid\n";
    } else if (!error.empty()) {
        text << "invalid: " << error << '\n';
    }
    return text.str();
}

SM9ConversionCheck SM9CheckConversion(const SM9Material& material, SM9Form target, bool password, bool plainAllowed) {
    const bool isPrivate = SM9IsPrivateKind(material.kind);
    if (password && !isPrivate) {
        return SM9ConversionCheck::PasswordForPublic;
    }
    if (password && target == SM9Form::Raw) {
        return SM9ConversionCheck::PasswordForRaw;
    }
    if (target == SM9Form::Pem && isPrivate && !password && !plainAllowed) {
        return SM9ConversionCheck::PlainPrivatePem;
    }
    return SM9ConversionCheck::Ok;
}

bool SM9ConvertObject(const SM9Material& material, SM9Form target, const std::string* password, SM9Bytes& bytes,
                      std::string& pem, std::string& error) {
    switch (target) {
    case SM9Form::Pem:
        return SM9EncodePem(material, password, pkcs8::kWriteIterations, pem, error);
    case SM9Form::Der:
        return password != nullptr ? SM9EncodeEncryptedDer(material, *password, pkcs8::kWriteIterations, bytes, error)
                                   : SM9EncodeDer(material, bytes, error);
    case SM9Form::Raw:
        bytes = material.value;
        return true;
    }
    error = "unknown form";
    return false;
}

} // namespace quorvane
