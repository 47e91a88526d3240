// SPDX-License-Identifier: Apache-2.0
// SM9_ObjectDecode, SM9_ObjectEncode and SM9_MasterPublicKeys: the object forms of objects/sm9_formats.h behind
// the C interface, for callers that are not C++ (the Python package among them).
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "base/wipe.h"
#include "entry_frame.h"
#include "objects/pkcs8.h"
#include "objects/sm9_formats.h"
#include "quorvane/sm9_objects.h"

namespace quorvane {

namespace {

// The kinds in the order of their SM9_OBJECT_ codes.
constexpr SM9Kind kKinds[] = {SM9Kind::Unknown,         SM9Kind::Msk,       SM9Kind::SignMasterPublic,
                              SM9Kind::EncMasterPublic, SM9Kind::SignKey,   SM9Kind::EncKey,
                              SM9Kind::ExchKey,         SM9Kind::Signature, SM9Kind::Ciphertext,
                              SM9Kind::Encapsulation,   SM9Kind::G1Point,   SM9Kind::G2Point};
constexpr int kKindCount = static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]));

bool KindFromCode(int code, SM9Kind& kind) {
    if (code < 0 || code >= kKindCount) {
        return false;
    }
    kind = kKinds[code];
    return true;
}

int CodeOfKind(SM9Kind kind) {
    const auto* found = std::find(std::begin(kKinds), std::end(kKinds), kind);
    return found == std::end(kKinds) ? SM9_OBJECT_ANY : static_cast<int>(found - std::begin(kKinds));
}

int CodeOfForm(SM9Form form) {
    switch (form) {
    case SM9Form::Der:
        return SM9_FORM_DER;
    case SM9Form::Pem:
        return SM9_FORM_PEM;
    case SM9Form::Raw:
        break;
    }
    return SM9_FORM_RAW;
}

// The system parameters of the codec, set up once: the set-up's generator check is a pairing, which would
// cost each decoding more than the decoding itself. Read-only afterwards, shared by every call and thread.
const SM9CurveParams_SW* FormatParameters() {
    static const SM9FormParameters params = SM9FormatParameters();
    return params.get();
}

// The status with its message, NUL-terminated and cut to the buffer.
int Report(int status, const std::string& text, char* message, int messageLen) {
    if (message != nullptr && messageLen > 0) {
        const std::size_t count = std::min(text.size(), static_cast<std::size_t>(messageLen) - 1);
        std::memcpy(message, text.data(), count);
        message[count] = '\0';
    }
    return status;
}

void SetIfGiven(int* out, int value) {
    if (out != nullptr) {
        *out = value;
    }
}

// The password of a call, wiped when it goes.
class Password {
public:
    Password(const char* text, int length) {
        if (text != nullptr && length >= 0) {
            m_value.emplace(text, static_cast<std::size_t>(length));
        }
    }
    ~Password() {
        if (m_value) {
            SecureWipe(m_value->data(), m_value->size());
        }
    }
    Password(const Password&) = delete;
    Password& operator=(const Password&) = delete;

    const std::string* Get() const { return m_value ? &*m_value : nullptr; }

private:
    std::optional<std::string> m_value;
};

// Decodes the master public key `ppub` (raw: Ppub-s or Ppub-e by its length) and attaches it to the private key
// `material` under the object layer's rule (SM9AttachMasterPublic).
bool AttachMasterPublic(SM9Material& material, const unsigned char* ppub, int ppubLen, const SM9CurveParams_SW& params,
                        std::string& error) {
    const bool sign = ppubLen == static_cast<int>(SM9RawSize(SM9Kind::SignMasterPublic));
    if (!sign && ppubLen != static_cast<int>(SM9RawSize(SM9Kind::EncMasterPublic))) {
        error = "a master public key is 128 bytes (Ppub-s) or 64 bytes (Ppub-e), got " + std::to_string(ppubLen);
        return false;
    }
    SM9Material point;
    const SM9Kind kind = sign ? SM9Kind::SignMasterPublic : SM9Kind::EncMasterPublic;
    if (SM9DecodeObject(ppub, static_cast<std::size_t>(ppubLen), kind, nullptr, params, point, error) !=
        SM9DecodeStatus::Ok) {
        error = "the master public key: " + error;
        return false;
    }
    return SM9AttachMasterPublic(material, kind, point.value, params, "the master public key", error);
}

int Decode(const unsigned char* data, int dataLen, int kind, const char* password, int passwordLen, int* foundKind,
           int* form, int* mode, unsigned char* value, int* valueLen, unsigned char* ppub, int* ppubLen, char* message,
           int messageLen) {
    SM9Kind expected = SM9Kind::Unknown;
    if (!KindFromCode(kind, expected)) {
        return Report(SM9_BAD_INPUT, "unknown object kind " + std::to_string(kind), message, messageLen);
    }
    if (dataLen <= 0 || !SM9UsableBytes(data, dataLen)) {
        return Report(SM9_BAD_INPUT, "the input is empty", message, messageLen);
    }
    if (password != nullptr && passwordLen < 0) {
        return Report(SM9_BAD_INPUT, "a negative password length", message, messageLen);
    }
    const SM9CurveParams_SW* params = FormatParameters();
    if (!params) {
        return Report(SM9_FAILED, "the curve cannot be set up", message, messageLen);
    }
    const Password secret(password, passwordLen);
    SM9Material material;
    std::string error;
    switch (
        SM9DecodeObject(data, static_cast<std::size_t>(dataLen), expected, secret.Get(), *params, material, error)) {
    case SM9DecodeStatus::Ok:
        break;
    case SM9DecodeStatus::Invalid:
        return Report(SM9_BAD_INPUT, error, message, messageLen);
    case SM9DecodeStatus::NeedsPassword:
        return Report(SM9_NEEDS_PASSWORD, error, message, messageLen);
    case SM9DecodeStatus::WrongPassword:
        return Report(SM9_WRONG_PASSWORD, error, message, messageLen);
    }
    const auto valueSize = static_cast<int>(material.value.size());
    const auto ppubSize = static_cast<int>(material.masterPublic.size());
    const bool valueFits = SM9TakeOutputLength(valueLen, valueSize);
    const bool ppubFits = SM9TakeOutputLength(ppubLen, ppubSize);
    if (!valueFits || !ppubFits) {
        return Report(SM9_BUFFER_TOO_SMALL, "an output buffer is too small", message, messageLen);
    }
    SM9CopyOut(value, material.value.data(), valueSize);
    SM9CopyOut(ppub, material.masterPublic.data(), ppubSize);
    SetIfGiven(foundKind, CodeOfKind(material.kind));
    SetIfGiven(form, CodeOfForm(material.form));
    SetIfGiven(mode, material.enType);
    return Report(SM9_OK, "", message, messageLen);
}

int Encode(int kind, const unsigned char* value, int valueLen, const unsigned char* ppub, int ppubLen, int mode,
           int form, const char* password, int passwordLen, unsigned char* out, int* outLen, char* message,
           int messageLen) {
    SM9Kind expected = SM9Kind::Unknown;
    if (!KindFromCode(kind, expected) || expected == SM9Kind::Unknown) {
        return Report(SM9_BAD_INPUT, "unknown object kind " + std::to_string(kind), message, messageLen);
    }
    if (form != SM9_FORM_RAW && form != SM9_FORM_DER && form != SM9_FORM_PEM) {
        return Report(SM9_BAD_INPUT, "unknown form " + std::to_string(form), message, messageLen);
    }
    if (valueLen <= 0 || !SM9UsableBytes(value, valueLen) || ppubLen < 0 || !SM9UsableBytes(ppub, ppubLen) ||
        (password != nullptr && passwordLen < 0)) {
        return Report(SM9_BAD_INPUT, "an input is empty or has a negative length", message, messageLen);
    }
    if (password != nullptr && form == SM9_FORM_RAW) {
        return Report(SM9_BAD_INPUT, "the raw form cannot be encrypted (write DER or PEM)", message, messageLen);
    }
    const SM9CurveParams_SW* params = FormatParameters();
    if (!params) {
        return Report(SM9_FAILED, "the curve cannot be set up", message, messageLen);
    }
    // The value is checked as a decoding of its raw form checks it.
    SM9Material material;
    std::string error;
    if (SM9DecodeObject(value, static_cast<std::size_t>(valueLen), expected, nullptr, *params, material, error) !=
        SM9DecodeStatus::Ok) {
        return Report(SM9_BAD_INPUT, error, message, messageLen);
    }
    if (material.form != SM9Form::Raw) {
        return Report(SM9_BAD_INPUT, "the value is not the raw form of " + SM9KindDescription(expected), message,
                      messageLen);
    }
    if (ppubLen > 0 && !AttachMasterPublic(material, ppub, ppubLen, *params, error)) {
        return Report(SM9_BAD_INPUT, error, message, messageLen);
    }
    if (material.kind == SM9Kind::Ciphertext) {
        material.enType = mode;
    }
    const Password secret(password, passwordLen);
    SM9Bytes bytes;
    std::string pem;
    bool written = true;
    if (form == SM9_FORM_PEM) {
        written = SM9EncodePem(material, secret.Get(), pkcs8::kWriteIterations, pem, error);
        bytes.assign(pem.begin(), pem.end());
        SecureWipe(pem.data(), pem.size());
    } else if (form == SM9_FORM_DER) {
        written = secret.Get() != nullptr
                      ? SM9EncodeEncryptedDer(material, *secret.Get(), pkcs8::kWriteIterations, bytes, error)
                      : SM9EncodeDer(material, bytes, error);
    } else {
        bytes = material.value;
    }
    if (!written) {
        SecureWipe(bytes.data(), bytes.size());
        return Report(SM9_BAD_INPUT, error, message, messageLen);
    }
    const auto size = static_cast<int>(bytes.size());
    const bool fits = SM9TakeOutputLength(outLen, size);
    if (fits) {
        SM9CopyOut(out, bytes.data(), size);
    }
    SecureWipe(bytes.data(), bytes.size());
    return fits ? Report(SM9_OK, "", message, messageLen)
                : Report(SM9_BUFFER_TOO_SMALL, "the output buffer is too small", message, messageLen);
}

} // namespace

extern "C" int SM9_ObjectDecode(const unsigned char* data, int dataLen, int kind, const char* password, int passwordLen,
                                int* foundKind, int* form, int* mode, unsigned char* value, int* valueLen,
                                unsigned char* ppub, int* ppubLen, char* message, int messageLen) {
    // The message of an internal failure, replaced by the decoder's own when it returns.
    Report(SM9_FAILED, "the object cannot be decoded", message, messageLen);
    return SM9RunEntryPoint([&] {
        return Decode(data, dataLen, kind, password, passwordLen, foundKind, form, mode, value, valueLen, ppub, ppubLen,
                      message, messageLen);
    });
}

extern "C" int SM9_ObjectEncode(int kind, const unsigned char* value, int valueLen, const unsigned char* ppub,
                                int ppubLen, int mode, int form, const char* password, int passwordLen,
                                unsigned char* out, int* outLen, char* message, int messageLen) {
    Report(SM9_FAILED, "the object cannot be encoded", message, messageLen);
    return SM9RunEntryPoint([&] {
        return Encode(kind, value, valueLen, ppub, ppubLen, mode, form, password, passwordLen, out, outLen, message,
                      messageLen);
    });
}

extern "C" int SM9_MasterPublicKeys(const unsigned char* msk, unsigned char* ppube, int* ppubeLen, unsigned char* ppubs,
                                    int* ppubsLen) {
    return SM9RunEntryPoint([&] {
        if (msk == nullptr) {
            return SM9_BAD_INPUT;
        }
        const SM9CurveParams_SW* params = FormatParameters();
        if (!params) {
            return SM9_FAILED;
        }
        SM9Bytes ks(msk, msk + kSM9Big32Bytes);
        SM9Bytes publicE, publicS;
        const bool derived = SM9MasterPublicKeys(ks, *params, publicE, publicS);
        SecureWipe(ks.data(), ks.size());
        if (!derived) {
            return SM9_BAD_INPUT;
        }
        const bool eFits = SM9TakeOutputLength(ppubeLen, kSM9G1Bytes);
        const bool sFits = SM9TakeOutputLength(ppubsLen, kSM9G2Bytes);
        if (!eFits || !sFits) {
            return SM9_BUFFER_TOO_SMALL;
        }
        SM9CopyOut(ppube, publicE.data(), kSM9G1Bytes);
        SM9CopyOut(ppubs, publicS.data(), kSM9G2Bytes);
        return SM9_OK;
    });
}

} // namespace quorvane
