// SPDX-License-Identifier: Apache-2.0
// The implementations the checker runs: a table of entry points (a shared library's, or quorvane's own),
// and quorvane's engine.
#include <map>
#include <string>
#include <memory>
#include <utility>

#include "conformance/implementation.h"
#include "objects/sm9_formats.h"
#include "core/trace.h"
#include "quorvane/sm9_api.h"
#include "quorvane/sm9_api_profiles.h"
#include "quorvane/sm9_engine.h"

namespace quorvane::conformance {

namespace {

int Len(const Bytes& bytes) {
    return static_cast<int>(bytes.size());
}

// Resizes `out` to the length an output call reported on success.
int Sized(int status, Bytes& out, int length) {
    if (status == SM9_OK) {
        out.resize(length >= 0 && static_cast<std::size_t>(length) <= out.size() ? static_cast<std::size_t>(length)
                                                                                  : out.size());
    }
    return status;
}

class TableCalls : public Implementation {
public:
    explicit TableCalls(const EntryPointTable& table, std::shared_ptr<void> owner = nullptr)
        : m_owner(std::move(owner)), m_t(table) {}

    bool Offers(Family family) const override {
        switch (family) {
        case Family::UserKey:
        case Family::Signature:
        case Family::Encryption:
            return true;
        case Family::SignatureDer:
        case Family::EncryptionDer:
            return false;
        case Family::EncryptionHmac:
            return m_t.encryptWithMac != nullptr && m_t.decryptWithMac != nullptr;
        case Family::Encapsulation:
            return m_t.wrap != nullptr && m_t.unwrap != nullptr;
        case Family::KeyExchange:
            return m_t.keyExchange != nullptr && m_t.keyExchangeRole != nullptr;
        }
        return false;
    }

    int UserKey(const Bytes& msk, const Bytes& id, Bytes& ds, Bytes& de02, Bytes& de03) override {
        ds.assign(64, 0);
        de02.assign(128, 0);
        de03.assign(128, 0);
        int dsLen = 64, de02Len = 128, de03Len = 128;
        const int status = m_t.calcUserKey(msk.data(), id.data(), Len(id), ds.data(), &dsLen, de02.data(), &de02Len,
                                           de03.data(), &de03Len);
        Sized(status, ds, dsLen);
        Sized(status, de02, de02Len);
        return Sized(status, de03, de03Len);
    }

    int Sign(const Bytes& ppubs, const Bytes& ds, const Bytes& msg, Bytes& sig) override {
        sig.assign(96, 0);
        int sigLen = 96;
        const int status = m_t.sign(ppubs.data(), ds.data(), msg.data(), Len(msg), sig.data(), &sigLen);
        return Sized(status, sig, sigLen);
    }

    int Verify(const Bytes& ppubs, const Bytes& id, const Bytes& msg, const Bytes& sig, bool der) override {
        if (der) {
            Bytes raw;
            if (!DecodeDerSignature(sig, raw)) {
                return SM9_BAD_INPUT;
            }
            return m_t.verify(ppubs.data(), id.data(), Len(id), msg.data(), Len(msg), raw.data());
        }
        return m_t.verify(ppubs.data(), id.data(), Len(id), msg.data(), Len(msg), sig.data());
    }

    int Encrypt(int mode, bool hmac, const Bytes& ppube, const Bytes& id, const Bytes& msg, Bytes& ct) override {
        ct.assign(msg.size() + 96 + 16, 0);
        int ctLen = Len(ct);
        int status;
        if (hmac) {
            status = m_t.encryptWithMac(ppube.data(), id.data(), Len(id), msg.data(), Len(msg), mode, SM9_MAC_HMAC_SM3,
                                        ct.data(), &ctLen);
        } else {
            *m_t.cipherMode = mode;
            status = m_t.encrypt(ppube.data(), id.data(), Len(id), msg.data(), Len(msg), ct.data(), &ctLen);
        }
        return Sized(status, ct, ctLen);
    }

    int Decrypt(int mode, bool hmac, const Bytes& ppube, const Bytes& de03, const Bytes& id, const Bytes& ct,
                Bytes& msg) override {
        msg.assign(ct.size() + 16, 0);
        int msgLen = Len(msg);
        int status;
        if (hmac) {
            status = m_t.decryptWithMac(ppube.data(), de03.data(), id.data(), Len(id), ct.data(), Len(ct), mode,
                                        SM9_MAC_HMAC_SM3, msg.data(), &msgLen);
        } else {
            *m_t.cipherMode = mode;
            status = m_t.decrypt(ppube.data(), de03.data(), id.data(), Len(id), ct.data(), Len(ct), msg.data(), &msgLen);
        }
        return Sized(status, msg, msgLen);
    }

    int Wrap(const Bytes& ppube, const Bytes& id, Bytes& key, Bytes& enc) override {
        key.assign(64, 0);
        enc.assign(64, 0);
        int keyLen = 64, encLen = 64;
        const int status = m_t.wrap(ppube.data(), id.data(), Len(id), key.data(), &keyLen, enc.data(), &encLen);
        Sized(status, enc, encLen);
        return Sized(status, key, keyLen);
    }

    int Unwrap(const Bytes& ppube, const Bytes& de03, const Bytes& id, const Bytes& enc, Bytes& key) override {
        key.assign(64, 0);
        int keyLen = 64;
        const int status = m_t.unwrap(ppube.data(), de03.data(), id.data(), Len(id), enc.data(), key.data(), &keyLen);
        return Sized(status, key, keyLen);
    }

    int Exchange(int role, const Bytes& ppube, const Bytes& de02, const Bytes& ida, const Bytes& idb, int klen,
                 const Bytes& r, const Bytes& ra, const Bytes& rb, Bytes& sk, Bytes& s82, Bytes& s83) override {
        sk.assign(static_cast<std::size_t>(klen) + 64, 0);
        s82.assign(32, 0);
        s83.assign(32, 0);
        int skLen = Len(sk), s82Len = 32, s83Len = 32;
        *m_t.keyExchangeRole = role;
        const int status = m_t.keyExchange(ppube.data(), de02.data(), ida.data(), Len(ida), idb.data(), Len(idb), klen,
                                           r.data(), Len(r), ra.data(), rb.data(), sk.data(), &skLen, s82.data(),
                                           &s82Len, s83.data(), &s83Len);
        Sized(status, s82, s82Len);
        Sized(status, s83, s83Len);
        return Sized(status, sk, skLen);
    }

    int DecryptDer(int mode, const Bytes& ppube, const Bytes& de03, const Bytes& id, const Bytes& der,
                   Bytes& msg) override {
        Bytes raw;
        int enType = -1;
        if (!DecodeDerCiphertext(der, raw, enType) || enType != mode) {
            return SM9_BAD_INPUT;
        }
        return Decrypt(mode, false, ppube, de03, id, raw, msg);
    }

protected:
    // DER signatures and ciphertexts through quorvane's object layer (only quorvane's own table offers them).
    virtual bool DecodeDerSignature(const Bytes& der, Bytes& raw) const {
        (void)der;
        (void)raw;
        return false;
    }
    virtual bool DecodeDerCiphertext(const Bytes& der, Bytes& raw, int& enType) const {
        (void)der, (void)raw, (void)enType;
        return false;
    }

private:
    std::shared_ptr<void> m_owner;
    EntryPointTable m_t;
};

class OwnEntryPoints final : public TableCalls {
public:
    OwnEntryPoints() : TableCalls(OwnTable()), m_params(SM9FormatParameters()) {}

    bool Offers(Family family) const override {
        return family == Family::SignatureDer || family == Family::EncryptionDer ? m_params != nullptr
                                                                                 : TableCalls::Offers(family);
    }

    static EntryPointTable OwnTable() {
        EntryPointTable t;
        t.calcUserKey = SM9_CalcUserKey;
        t.sign = SM9_Sign;
        t.verify = SM9_Verify;
        t.encrypt = SM9_Encrypt;
        t.decrypt = SM9_Decrypt;
        t.wrap = SM9_Wrap;
        t.unwrap = SM9_Unwrap;
        t.keyExchange = SM9_KeyExchange;
        t.cipherMode = &g_cipherMode;
        t.keyExchangeRole = &g_keyExchangeRole;
        t.encryptWithMac = SM9_EncryptWithMac;
        t.decryptWithMac = SM9_DecryptWithMac;
        return t;
    }

protected:
    bool DecodeDerSignature(const Bytes& der, Bytes& raw) const override {
        SM9Material material;
        std::string error;
        if (SM9DecodeObject(der.data(), der.size(), SM9Kind::Signature, nullptr, *m_params, material, error) !=
                SM9DecodeStatus::Ok ||
            material.form != SM9Form::Der) {
            return false;
        }
        raw = material.value;
        return true;
    }
    bool DecodeDerCiphertext(const Bytes& der, Bytes& raw, int& enType) const override {
        SM9Material material;
        std::string error;
        if (SM9DecodeObject(der.data(), der.size(), SM9Kind::Ciphertext, nullptr, *m_params, material, error) !=
                SM9DecodeStatus::Ok ||
            material.form != SM9Form::Der) {
            return false;
        }
        raw = material.value;
        enType = material.enType;
        return true;
    }

private:
    SM9ScopedTraceOff m_traceOff; // no trace from quorvane while it lives
    SM9FormParameters m_params;
};

// The engine: one per master public key (Ppub-s or Ppub-e), kept for the cases that follow; a user key per call.
class EngineCalls final : public Implementation {
public:
    ~EngineCalls() override {
        for (auto& [key, engine] : m_engines) {
            SM9_EngineFree(engine);
        }
    }

    bool Offers(Family family) const override {
        return family != Family::EncryptionHmac && family != Family::SignatureDer && family != Family::EncryptionDer;
    }

    int UserKey(const Bytes& msk, const Bytes& id, Bytes& ds, Bytes& de02, Bytes& de03) override {
        SM9_Engine* engine = nullptr;
        const int made = Engine(Bytes(), Bytes(), engine);
        if (made != SM9_OK) {
            return made;
        }
        ds.assign(64, 0);
        de02.assign(128, 0);
        de03.assign(128, 0);
        int dsLen = 64, de02Len = 128, de03Len = 128;
        return SM9_EngineUserKey(engine, msk.data(), id.data(), Len(id), ds.data(), &dsLen, de02.data(), &de02Len,
                                 de03.data(), &de03Len);
    }

    int Sign(const Bytes& ppubs, const Bytes& ds, const Bytes& msg, Bytes& sig) override {
        return WithKey(ppubs, Bytes(), ds, Bytes(), Bytes(), [&](SM9_Engine* e, SM9_UserKey* k) {
            sig.assign(96, 0);
            int sigLen = 96;
            return SM9_EngineSign(e, k, msg.data(), Len(msg), sig.data(), &sigLen);
        });
    }

    int Verify(const Bytes& ppubs, const Bytes& id, const Bytes& msg, const Bytes& sig, bool der) override {
        (void)der;
        SM9_Engine* engine = nullptr;
        const int made = Engine(ppubs, Bytes(), engine);
        return made != SM9_OK ? made : SM9_EngineVerify(engine, id.data(), Len(id), msg.data(), Len(msg), sig.data());
    }

    int Encrypt(int mode, bool hmac, const Bytes& ppube, const Bytes& id, const Bytes& msg, Bytes& ct) override {
        (void)hmac;
        SM9_Engine* engine = nullptr;
        const int made = Engine(Bytes(), ppube, engine);
        if (made != SM9_OK) {
            return made;
        }
        ct.assign(msg.size() + 96 + 16, 0);
        int ctLen = Len(ct);
        const int status =
            SM9_EngineEncrypt(engine, mode, id.data(), Len(id), msg.data(), Len(msg), ct.data(), &ctLen);
        return Sized(status, ct, ctLen);
    }

    int Decrypt(int mode, bool hmac, const Bytes& ppube, const Bytes& de03, const Bytes& id, const Bytes& ct,
                Bytes& msg) override {
        (void)hmac;
        return WithKey(Bytes(), ppube, Bytes(), Bytes(), de03, [&](SM9_Engine* e, SM9_UserKey* k) {
            msg.assign(ct.size() + 16, 0);
            int msgLen = Len(msg);
            const int status =
                SM9_EngineDecrypt(e, mode, k, id.data(), Len(id), ct.data(), Len(ct), msg.data(), &msgLen);
            return Sized(status, msg, msgLen);
        });
    }

    int Wrap(const Bytes& ppube, const Bytes& id, Bytes& key, Bytes& enc) override {
        SM9_Engine* engine = nullptr;
        const int made = Engine(Bytes(), ppube, engine);
        if (made != SM9_OK) {
            return made;
        }
        key.assign(32, 0);
        enc.assign(64, 0);
        int keyLen = 32, encLen = 64;
        return SM9_EngineWrap(engine, id.data(), Len(id), key.data(), &keyLen, enc.data(), &encLen);
    }

    int Unwrap(const Bytes& ppube, const Bytes& de03, const Bytes& id, const Bytes& enc, Bytes& key) override {
        return WithKey(Bytes(), ppube, Bytes(), Bytes(), de03, [&](SM9_Engine* e, SM9_UserKey* k) {
            key.assign(64, 0);
            int keyLen = 64;
            const int status = SM9_EngineUnwrap(e, k, id.data(), Len(id), enc.data(), key.data(), &keyLen);
            return Sized(status, key, keyLen);
        });
    }

    int Exchange(int role, const Bytes& ppube, const Bytes& de02, const Bytes& ida, const Bytes& idb, int klen,
                 const Bytes& r, const Bytes& ra, const Bytes& rb, Bytes& sk, Bytes& s82, Bytes& s83) override {
        return WithKey(Bytes(), ppube, Bytes(), de02, Bytes(), [&](SM9_Engine* e, SM9_UserKey* k) {
            sk.assign(static_cast<std::size_t>(klen), 0);
            s82.assign(32, 0);
            s83.assign(32, 0);
            int skLen = klen, s82Len = 32, s83Len = 32;
            return SM9_EngineKeyExchange(e, role, k, ida.data(), Len(ida), idb.data(), Len(idb), klen, r.data(), Len(r),
                                         ra.data(), rb.data(), sk.data(), &skLen, s82.data(), &s82Len, s83.data(),
                                         &s83Len);
        });
    }

private:
    // The engine of (Ppub-s, Ppub-e), made on first use; an empty key is none (null).
    int Engine(const Bytes& ppubs, const Bytes& ppube, SM9_Engine*& engine) {
        const std::string key = std::to_string(ppubs.size()) + ":" + std::string(ppubs.begin(), ppubs.end()) +
                                std::string(ppube.begin(), ppube.end());
        const auto found = m_engines.find(key);
        if (found != m_engines.end()) {
            engine = found->second;
            return SM9_OK;
        }
        const int status = SM9_EngineNew(ppubs.empty() ? nullptr : ppubs.data(), ppube.empty() ? nullptr : ppube.data(),
                                         &engine);
        if (status == SM9_OK) {
            m_engines.emplace(key, engine);
        }
        return status;
    }

    template <typename Call>
    int WithKey(const Bytes& ppubs, const Bytes& ppube, const Bytes& ds, const Bytes& de02, const Bytes& de03,
                Call call) {
        SM9_Engine* engine = nullptr;
        const int made = Engine(ppubs, ppube, engine);
        if (made != SM9_OK) {
            return made;
        }
        SM9_UserKey* key = nullptr;
        const int keyMade = SM9_UserKeyNew(engine, ds.empty() ? nullptr : ds.data(),
                                           de02.empty() ? nullptr : de02.data(), de03.empty() ? nullptr : de03.data(),
                                           &key);
        if (keyMade != SM9_OK) {
            return keyMade;
        }
        const int status = call(engine, key);
        SM9_UserKeyFree(key);
        return status;
    }

    SM9ScopedTraceOff m_traceOff; // no trace from quorvane while it lives
    std::map<std::string, SM9_Engine*> m_engines; // by the bytes of Ppub-s and Ppub-e, with their lengths
};

} // namespace

bool EntryPointTable::Complete() const {
    return calcUserKey != nullptr && sign != nullptr && verify != nullptr && encrypt != nullptr &&
           decrypt != nullptr && cipherMode != nullptr;
}

std::unique_ptr<Implementation> TableImplementation(const EntryPointTable& table, std::shared_ptr<void> owner) {
    return std::make_unique<TableCalls>(table, std::move(owner));
}

std::unique_ptr<Implementation> QuorvaneEntryPoints() {
    return std::make_unique<OwnEntryPoints>();
}

std::unique_ptr<Implementation> QuorvaneEngine() {
    return std::make_unique<EngineCalls>();
}

} // namespace quorvane::conformance
