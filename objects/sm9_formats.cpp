// SPDX-License-Identifier: Apache-2.0
// The SM9 objects read from PEM, DER or raw bytes and written as DER or PEM, on the decoder of their forms.
#include "objects/sm9_formats.h"

#include "base/wipe.h"
#include "core/random.h"
#include "objects/fixed_width.h"
#include "objects/pem.h"
#include "objects/pkcs8.h"
#include "objects/sm9_form_decoder.h"

namespace quorvane {

const char kSM9WrongPassword[] = "wrong password or damaged key file";

using sm9forms::Compatible;
using sm9forms::Decoder;
using sm9forms::kKeyStreamEnType;
using sm9forms::kSM4EcbEnType;
using sm9forms::PrivateKeyInfoDer;

namespace {

struct Label {
    std::string_view text;
    SM9Kind kind;
    bool encrypted;
    bool signFamily; // for a master key: which master public key it carries
};

const Label kLabels[] = {
    {"SM9 SIGN MASTER PUBLIC KEY", SM9Kind::SignMasterPublic, false, true},
    {"SM9 ENC MASTER PUBLIC KEY", SM9Kind::EncMasterPublic, false, false},
    {"ENCRYPTED SM9 SIGN MASTER KEY", SM9Kind::Msk, true, true},
    {"ENCRYPTED SM9 ENC MASTER KEY", SM9Kind::Msk, true, false},
    {"ENCRYPTED SM9 SIGN PRIVATE KEY", SM9Kind::SignKey, true, true},
    {"ENCRYPTED SM9 ENC PRIVATE KEY", SM9Kind::EncKey, true, false},
    {"ENCRYPTED SM9 EXCH PRIVATE KEY", SM9Kind::ExchKey, true, false},
    {"SM9 SIGN MASTER KEY", SM9Kind::Msk, false, true},
    {"SM9 ENC MASTER KEY", SM9Kind::Msk, false, false},
    {"SM9 SIGN PRIVATE KEY", SM9Kind::SignKey, false, true},
    {"SM9 ENC PRIVATE KEY", SM9Kind::EncKey, false, false},
    {"SM9 EXCH PRIVATE KEY", SM9Kind::ExchKey, false, false},
    {"SM9 SIGNATURE", SM9Kind::Signature, false, true},
    {"SM9 CIPHERTEXT", SM9Kind::Ciphertext, false, false},
    {"SM9 KEY ENCAPSULATION", SM9Kind::Encapsulation, false, false},
};

// DER of the objects starts with one of their three tags; other bytes whose first element spans the whole
// input are taken as DER too, so that a wrong tag is reported as such.
// One DER element that spans the input exactly.
bool IsOneDerElement(const std::uint8_t* data, std::size_t size) {
    der::Reader reader(data, size);
    der::Element element;
    std::string ignored;
    return reader.NextAny("", element, ignored) && reader.AtEnd();
}

bool LooksLikeDer(const std::uint8_t* data, std::size_t size) {
    if (size >= 2 && (data[0] == der::kSequence || data[0] == der::kInteger || data[0] == der::kBitString)) {
        return true;
    }
    return IsOneDerElement(data, size);
}

// The DER or EncryptedPrivateKeyInfo part of a decoding.
SM9DecodeStatus DecodeDerOrEncrypted(const std::uint8_t* data, std::size_t size, SM9Kind expected,
                                     const std::string* password, const SM9CurveParams_SW& params, SM9Material& out,
                                     std::string& error, der::Dump* dump) {
    if (pkcs8::LooksEncrypted(data, size)) {
        if (expected != SM9Kind::Unknown && expected != SM9Kind::G1Point && expected != SM9Kind::G2Point &&
            !SM9IsPrivateKind(expected)) {
            error = "an encrypted private key, not " + SM9KindDescription(expected);
            return SM9DecodeStatus::Invalid;
        }
        pkcs8::Encrypted encrypted;
        if (!pkcs8::ParseEncrypted(data, size, encrypted, error, dump)) {
            return SM9DecodeStatus::Invalid;
        }
        out.encrypted = true;
        out.structure = "EncryptedPrivateKeyInfo (PBES2: PBKDF2 with HMAC-SM3, " +
                        std::to_string(encrypted.iterations) + " iterations; SM4-CBC)";
        if (password == nullptr) {
            error = "the key is encrypted and needs its password";
            return SM9DecodeStatus::NeedsPassword;
        }
        SM9Bytes plain;
        const bool opened = pkcs8::Decrypt(encrypted, *password, plain);
        // What a wrong password gives is noise: none of its fields are shown, whatever they look like.
        der::Dump inner;
        std::string innerError;
        const std::string outer = out.structure;
        const bool ok = opened &&
                        DecodeDerOrEncrypted(plain.data(), plain.size(), expected, nullptr, params, out, innerError,
                                             &inner) == SM9DecodeStatus::Ok &&
                        out.structure.rfind("PrivateKeyInfo", 0) == 0;
        SecureWipe(plain.data(), plain.size());
        if (!ok) {
            error = kSM9WrongPassword;
            SecureWipe(out.value.data(), out.value.size());
            out.value.clear();
            return SM9DecodeStatus::WrongPassword;
        }
        out.encrypted = true;
        out.structure = outer + " of " + out.structure;
        if (dump != nullptr) {
            for (der::Field& field : inner) {
                field.name = "(decrypted) " + field.name;
                dump->push_back(std::move(field));
            }
        }
        return SM9DecodeStatus::Ok;
    }
    Decoder decoder(params, out, error, dump);
    out.form = SM9Form::Der;
    return decoder.Der(data, size, expected) ? SM9DecodeStatus::Ok : SM9DecodeStatus::Invalid;
}

const Label* FindLabel(std::string_view text) {
    for (const Label& label : kLabels) {
        if (label.text == text) {
            return &label;
        }
    }
    return nullptr;
}

const Label* LabelFor(const SM9Material& material, bool encrypted) {
    for (const Label& label : kLabels) {
        const bool signFamily = material.masterPublic.size() == kSM9G2Bytes;
        if (label.kind == material.kind && label.encrypted == encrypted &&
            (material.kind != SM9Kind::Msk || label.signFamily == signFamily)) {
            return &label;
        }
    }
    return nullptr;
}

} // namespace

SM9DecodeStatus SM9DecodeObject(const std::uint8_t* data, std::size_t size, SM9Kind expected,
                                const std::string* password, const SM9CurveParams_SW& params, SM9Material& out,
                                std::string& error, der::Dump* dump) {
    if (!params.OnSystemCurve()) {
        error = "the curve cannot be set up";
        return SM9DecodeStatus::Invalid;
    }
    if (size == 0) {
        error = "the input is empty";
        return SM9DecodeStatus::Invalid;
    }
    if (pem::LooksLikePem(data, size)) {
        pem::Block block;
        if (!pem::Parse(data, size, block, error)) {
            return SM9DecodeStatus::Invalid;
        }
        const Label* label = FindLabel(block.label);
        if (label == nullptr) {
            error = "PEM: the label '" + block.label + "' is not one of an SM9 object";
            return SM9DecodeStatus::Invalid;
        }
        if (!Compatible(label->kind, expected)) {
            error = "PEM: " + block.label + " is " + SM9KindDescription(label->kind) + ", not " +
                    SM9KindDescription(expected);
            return SM9DecodeStatus::Invalid;
        }
        const bool encrypted = pkcs8::LooksEncrypted(block.der.data(), block.der.size());
        if (encrypted != label->encrypted) {
            error = std::string("PEM: the label says ") + (label->encrypted ? "encrypted" : "not encrypted") +
                    ", the content is " + (encrypted ? "encrypted" : "not encrypted");
            return SM9DecodeStatus::Invalid;
        }
        const SM9DecodeStatus status =
            DecodeDerOrEncrypted(block.der.data(), block.der.size(), label->kind, password, params, out, error, dump);
        SecureWipe(block.der.data(), block.der.size());
        out.form = SM9Form::Pem;
        if (status == SM9DecodeStatus::Ok && SM9IsPrivateKind(label->kind) &&
            (out.masterPublic.size() == kSM9G2Bytes) != label->signFamily) {
            error = "PEM: the label " + block.label + " does not match the key's algorithm";
            return SM9DecodeStatus::Invalid;
        }
        return status;
    }
    const std::size_t rawSize = SM9RawSize(expected);
    if (rawSize != 0 && size == rawSize) {
        Decoder decoder(params, out, error, dump);
        return decoder.Raw(data, size, expected) ? SM9DecodeStatus::Ok : SM9DecodeStatus::Invalid;
    }
    if (expected == SM9Kind::Ciphertext) {
        // DER when it parses as such; else raw when C1 is a point (a damaged DER ciphertext does not pass
        // as raw: its first 64 bytes would have to be a point on the curve).
        const bool derShaped = data[0] == der::kSequence;
        der::Dump derDump;
        std::string derError;
        if (derShaped && DecodeDerOrEncrypted(data, size, expected, password, params, out, derError, &derDump) ==
                             SM9DecodeStatus::Ok) {
            if (dump != nullptr) {
                dump->insert(dump->end(), derDump.begin(), derDump.end());
            }
            return SM9DecodeStatus::Ok;
        }
        SM9Material raw;
        std::string rawError;
        der::Dump rawDump;
        const bool rawOk = Decoder(params, raw, rawError, &rawDump).Raw(data, size, expected);
        const bool useRaw = rawOk || !derShaped;
        if (useRaw) {
            out.kind = raw.kind;
            out.form = SM9Form::Raw;
            out.structure = raw.structure;
            out.value = raw.value;
            out.enType = -1;
            out.failedField = raw.failedField;
            out.offTwist = raw.offTwist;
        }
        if (dump != nullptr) {
            const der::Dump& chosen = useRaw ? rawDump : derDump;
            dump->insert(dump->end(), chosen.begin(), chosen.end());
        }
        if (rawOk) {
            return SM9DecodeStatus::Ok;
        }
        error = useRaw ? rawError : derError;
        return SM9DecodeStatus::Invalid;
    }
    if (!LooksLikeDer(data, size)) {
        if (expected == SM9Kind::Unknown) {
            error = "neither PEM nor DER, and raw bytes (" + std::to_string(size) +
                    ") do not say what they are: give --type";
        } else {
            error = SM9KindDescription(expected) + " is " + std::to_string(rawSize) + " bytes (" +
                    std::to_string(2 * rawSize) + " hex digits), got " + std::to_string(size) +
                    ", and it is no DER (which starts with SEQUENCE, INTEGER or BIT STRING)";
        }
        return SM9DecodeStatus::Invalid;
    }
    const SM9DecodeStatus status = DecodeDerOrEncrypted(data, size, expected, password, params, out, error, dump);
    if (status == SM9DecodeStatus::Invalid && rawSize != 0 && !IsOneDerElement(data, size)) {
        // Raw bytes of the wrong length can start like DER (a 33-byte key whose first byte is 30): the length is
        // what the user most likely got wrong, so it comes first.
        error = SM9KindDescription(expected) + " is " + std::to_string(rawSize) + " bytes (" +
                std::to_string(2 * rawSize) + " hex digits), got " + std::to_string(size) + "; read as DER, " + error;
    }
    return status;
}

bool SM9EncodeDer(const SM9Material& material, SM9Bytes& out, std::string& error) {
    out.clear();
    const SM9Bytes& v = material.value;
    switch (material.kind) {
    case SM9Kind::Signature: {
        SM9Bytes body;
        der::AppendElement(body, der::kOctetString, v.data(), kSM9Big32Bytes);
        der::AppendPointBitString(body, v.data() + kSM9Big32Bytes, kSM9G1Bytes);
        der::AppendElement(out, der::kSequence, body);
        return true;
    }
    case SM9Kind::Ciphertext: {
        const std::size_t c2Length = v.size() - kSM9G1Bytes - kSM9Big32Bytes;
        if (!SM9CiphertextDerPrefix(material.enType, v.data(), c2Length, out, error)) {
            return false;
        }
        out.insert(out.end(), v.end() - static_cast<std::ptrdiff_t>(c2Length), v.end());
        return true;
    }
    case SM9Kind::SignMasterPublic:
    case SM9Kind::EncMasterPublic: {
        SM9Bytes body;
        der::AppendPointBitString(body, v.data(), v.size());
        der::AppendElement(out, der::kSequence, body);
        return true;
    }
    case SM9Kind::Msk:
        if (!material.masterPublic.empty()) {
            return PrivateKeyInfoDer(material, out, error);
        }
        der::AppendUnsigned(out, v.data(), v.size());
        // A ks below 2^240 and from 2^232 has a 32-byte INTEGER, which reads back as the raw form (32 bytes
        // are always raw, as they have always been): it is not written bare.
        if (out.size() == kSM9Big32Bytes) {
            out.clear();
            error = "this ks has a 32-byte DER INTEGER, which would read back as the raw form: write it raw or "
                    "with its master public key (PKCS#8)";
            return false;
        }
        return true;
    case SM9Kind::SignKey:
    case SM9Kind::EncKey:
    case SM9Kind::ExchKey:
        if (!material.masterPublic.empty()) {
            return PrivateKeyInfoDer(material, out, error);
        }
        der::AppendPointBitString(out, v.data(), v.size());
        return true;
    case SM9Kind::G1Point:
    case SM9Kind::G2Point:
        if (!material.masterPublic.empty()) {
            // A user key whose algorithm is not known (hid 02 or 03) stays in the pair it came in.
            SM9Bytes pair;
            der::AppendPointBitString(pair, v.data(), v.size());
            der::AppendPointBitString(pair, material.masterPublic.data(), material.masterPublic.size());
            der::AppendElement(out, der::kSequence, pair);
            SecureWipe(pair.data(), pair.size());
            return true;
        }
        der::AppendPointBitString(out, v.data(), v.size());
        return true;
    case SM9Kind::Encapsulation:
        der::AppendPointBitString(out, v.data(), v.size());
        return true;
    case SM9Kind::Unknown:
        break;
    }
    error = "nothing to encode";
    return false;
}

bool SM9CiphertextDerPrefix(int enType, const std::uint8_t* c1c3, std::uint64_t c2Length, SM9Bytes& out,
                            std::string& error) {
    out.clear();
    if (enType != kKeyStreamEnType && enType != kSM4EcbEnType) {
        error = "a DER ciphertext names its mode (EnType): give --mode kdf|sm4";
        return false;
    }
    // The reader takes lengths of up to four bytes.
    constexpr std::uint64_t kLongest = 0xFFFFFFFFu;
    SM9Bytes c2Header;
    if (c2Length <= kLongest) {
        der::AppendHeader(c2Header, der::kOctetString, static_cast<std::size_t>(c2Length));
    }
    SM9Bytes body;
    der::AppendSmallUnsigned(body, static_cast<std::uint32_t>(enType));
    der::AppendPointBitString(body, c1c3, kSM9G1Bytes);
    der::AppendElement(body, der::kOctetString, c1c3 + kSM9G1Bytes, kSM9Big32Bytes);
    const std::uint64_t bodyLength = body.size() + c2Header.size() + c2Length;
    if (c2Length > kLongest || bodyLength > kLongest) {
        error = "a DER ciphertext of a message of " + std::to_string(c2Length) +
                " bytes would need lengths longer than 4 bytes, which DER readers here refuse: write it raw";
        return false;
    }
    der::AppendHeader(out, der::kSequence, static_cast<std::size_t>(bodyLength));
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), c2Header.begin(), c2Header.end());
    return true;
}

bool SM9ReadCiphertextDerHead(const std::uint8_t* data, std::size_t size, std::uint64_t total,
                              const SM9CurveParams_SW& params, SM9CiphertextDerHead& out, std::string& error) {
    if (!params.OnSystemCurve()) {
        error = "the curve cannot be set up";
        return false;
    }
    SM9Material unused;
    out = SM9CiphertextDerHead{};
    return Decoder(params, unused, error, nullptr).CiphertextHead(data, size, total, out);
}

bool SM9EncodePem(const SM9Material& material, const std::string* password, std::uint32_t iterations, std::string& out,
                  std::string& error) {
    const bool isPrivate = SM9IsPrivateKind(material.kind);
    if (password != nullptr && !isPrivate) {
        error = "only a private key is written encrypted";
        return false;
    }
    const Label* label = LabelFor(material, password != nullptr);
    if (label == nullptr) {
        error = SM9KindDescription(material.kind) + " has no PEM form: give --type";
        return false;
    }
    SM9Bytes der;
    const bool ok = password != nullptr ? SM9EncodeEncryptedDer(material, *password, iterations, der, error)
                    : isPrivate         ? PrivateKeyInfoDer(material, der, error)
                                        : SM9EncodeDer(material, der, error);
    if (ok) {
        out = pem::Write(label->text, der);
    }
    SecureWipe(der.data(), der.size());
    return ok;
}

void SM9FormParametersDelete::operator()(SM9CurveParams_SW* params) const {
    delete params;
}

SM9FormParameters SM9FormatParameters() {
    // Reading and writing the forms writes no trace, so the set-up lines are not written here either.
    const SM9Context silent(SM9ProcessRandomSource(), nullptr);
    SM9FormParameters params(new SM9CurveParams_SW());
    if (params->Setup(silent) != 1) {
        return nullptr;
    }
    return params;
}

} // namespace quorvane
