// SPDX-License-Identifier: Apache-2.0
#include "tool_text.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace quorvane {

namespace {

// The phrasings of the tools' texts, in the order they are tried: the more particular before the more
// general (the last ones match almost anything). %1, %2 ... stand for the variable parts.
const char* const kPhrasings[] = {
    QT_TRANSLATE_NOOP("sm9tools", "object: %1 (%2)"),
    QT_TRANSLATE_NOOP("sm9tools", "form: %1, encrypted, %2"),
    QT_TRANSLATE_NOOP("sm9tools", "form: %1, %2"),
    QT_TRANSLATE_NOOP("sm9tools", "offset"),
    QT_TRANSLATE_NOOP("sm9tools", "tag"),
    QT_TRANSLATE_NOOP("sm9tools", "length"),
    QT_TRANSLATE_NOOP("sm9tools", "field"),
    QT_TRANSLATE_NOOP("sm9tools", "value"),
    QT_TRANSLATE_NOOP("sm9tools", "verdict"),
    QT_TRANSLATE_NOOP("sm9tools", "valid (the mode is not part of the raw form)"),
    QT_TRANSLATE_NOOP("sm9tools", "valid"),
    QT_TRANSLATE_NOOP("sm9tools", "valid: %1"),
    QT_TRANSLATE_NOOP("sm9tools", "invalid: %1"),
    QT_TRANSLATE_NOOP("sm9tools", "(secret, %1 bytes)"),
    QT_TRANSLATE_NOOP("sm9tools", "(%1 bytes)"),
    QT_TRANSLATE_NOOP("sm9tools", "(decrypted) %1"),
    QT_TRANSLATE_NOOP("sm9tools", "in G2"),
    QT_TRANSLATE_NOOP("sm9tools", "on the curve"),
    QT_TRANSLATE_NOOP("sm9tools", "in [1, N - 1]"),
    QT_TRANSLATE_NOOP("sm9tools", "EncryptedPrivateKeyInfo (PBES2: PBKDF2 with HMAC-SM3, %1 iterations; SM4-CBC) of %2"),
    QT_TRANSLATE_NOOP("sm9tools", "EncryptedPrivateKeyInfo (PBES2: PBKDF2 with HMAC-SM3, %1 iterations; SM4-CBC)"),
    QT_TRANSLATE_NOOP("sm9tools", "PrivateKeyInfo { 0, %1, OCTET STRING { SEQUENCE { %2, master public key } } }"),
    QT_TRANSLATE_NOOP("sm9tools", "SEQUENCE { key, master public key }"),
    QT_TRANSLATE_NOOP("sm9tools", "raw bytes"),
    QT_TRANSLATE_NOOP("sm9tools", "raw"),
    QT_TRANSLATE_NOOP("sm9tools", "encrypted"),
    QT_TRANSLATE_NOOP("sm9tools", "not encrypted"),
    QT_TRANSLATE_NOOP("sm9tools", "unknown"),
    QT_TRANSLATE_NOOP("sm9tools", "master public key"),
    QT_TRANSLATE_NOOP("sm9tools", "key with its master public key"),
    QT_TRANSLATE_NOOP("sm9tools", "version"),
    QT_TRANSLATE_NOOP("sm9tools", "algorithm"),
    QT_TRANSLATE_NOOP("sm9tools", "user key"),
    QT_TRANSLATE_NOOP("sm9tools", "key derivation (PBKDF2)"),
    QT_TRANSLATE_NOOP("sm9tools", "encryption scheme (SM4-CBC)"),
    QT_TRANSLATE_NOOP("sm9tools", "encryption algorithm (PBES2)"),
    QT_TRANSLATE_NOOP("sm9tools", "prf (hmacWithSM3)"),
    QT_TRANSLATE_NOOP("sm9tools", "prf parameters"),
    QT_TRANSLATE_NOOP("sm9tools", "salt"),
    QT_TRANSLATE_NOOP("sm9tools", "signature"),
    QT_TRANSLATE_NOOP("sm9tools", "ciphertext"),
    QT_TRANSLATE_NOOP("sm9tools", "the key"),
    QT_TRANSLATE_NOOP("sm9tools", "the object"),
    QT_TRANSLATE_NOOP("sm9tools", "the master public key"),
    QT_TRANSLATE_NOOP("sm9tools", "the key SEQUENCE"),
    QT_TRANSLATE_NOOP("sm9tools", "the IV"),
    QT_TRANSLATE_NOOP("sm9tools", "the SM9 algorithm"),
    QT_TRANSLATE_NOOP("sm9tools", "the algorithm parameters"),
    QT_TRANSLATE_NOOP("sm9tools", "the prf parameters"),
    QT_TRANSLATE_NOOP("sm9tools", "a master private key"),
    QT_TRANSLATE_NOOP("sm9tools", "a sign master public key (Ppub-s)"),
    QT_TRANSLATE_NOOP("sm9tools", "an encryption master public key (Ppub-e)"),
    QT_TRANSLATE_NOOP("sm9tools", "a signing key (hid 01)"),
    QT_TRANSLATE_NOOP("sm9tools", "an encryption key (hid 03)"),
    QT_TRANSLATE_NOOP("sm9tools", "a key-exchange key (hid 02)"),
    QT_TRANSLATE_NOOP("sm9tools", "a signature"),
    QT_TRANSLATE_NOOP("sm9tools", "a ciphertext"),
    QT_TRANSLATE_NOOP("sm9tools", "a key encapsulation"),
    QT_TRANSLATE_NOOP("sm9tools", "a G1 point (ppube, sign-key or enc)"),
    QT_TRANSLATE_NOOP("sm9tools", "a G2 point (ppubs, enc-key or exch-key)"),
    QT_TRANSLATE_NOOP("sm9tools", "an SM9 object"),
    QT_TRANSLATE_NOOP("sm9tools", "at offset %1: %2"),
    QT_TRANSLATE_NOOP("sm9tools", "%1: truncated, the length says %2 content bytes and %3 remain"),
    QT_TRANSLATE_NOOP("sm9tools", "%1: truncated inside the length"),
    QT_TRANSLATE_NOOP("sm9tools", "%1: truncated, the length is missing"),
    QT_TRANSLATE_NOOP("sm9tools", "%1 is missing: the input ends"),
    QT_TRANSLATE_NOOP("sm9tools", "%1: indefinite length (BER), DER needs a definite length"),
    QT_TRANSLATE_NOOP("sm9tools", "%1: expected %2, found %3"),
    QT_TRANSLATE_NOOP("sm9tools", "%1: a high tag number (%2) does not occur here"),
    QT_TRANSLATE_NOOP("sm9tools", "%1: a negative INTEGER"),
    QT_TRANSLATE_NOOP("sm9tools", "%1: an INTEGER without content"),
    QT_TRANSLATE_NOOP("sm9tools", "%1: larger than 2^31 - 1"),
    QT_TRANSLATE_NOOP("sm9tools", "%1: a BIT STRING without its count of unused bits"),
    QT_TRANSLATE_NOOP("sm9tools", "%1: a BIT STRING with %2 unused bits, a point has none"),
    QT_TRANSLATE_NOOP("sm9tools", "%1: not an uncompressed point (%2, expected 0x04)"),
    QT_TRANSLATE_NOOP("sm9tools", "no point form byte"),
    QT_TRANSLATE_NOOP("sm9tools", "form %1"),
    QT_TRANSLATE_NOOP("sm9tools", "%1 has a coordinate that is not below q"),
    QT_TRANSLATE_NOOP("sm9tools", "%1 is a point of the twist curve outside G2"),
    QT_TRANSLATE_NOOP("sm9tools", "%1 is the point at infinity"),
    QT_TRANSLATE_NOOP("sm9tools", "%1 is not a point on the twist curve"),
    QT_TRANSLATE_NOOP("sm9tools", "%1 is not a point on the curve"),
    QT_TRANSLATE_NOOP("sm9tools", "a NULL with content"),
    QT_TRANSLATE_NOOP("sm9tools", "an empty SEQUENCE"),
    QT_TRANSLATE_NOOP("sm9tools", "expected SEQUENCE, INTEGER or BIT STRING, found %1"),
    QT_TRANSLATE_NOOP("sm9tools", "a key SEQUENCE starts with ks (INTEGER) or a user key (BIT STRING)"),
    QT_TRANSLATE_NOOP("sm9tools", "a SEQUENCE that is none of the SM9 objects"),
    QT_TRANSLATE_NOOP("sm9tools", "h is %1 bytes, expected 32"),
    QT_TRANSLATE_NOOP("sm9tools", "h is not in [1, N - 1]"),
    QT_TRANSLATE_NOOP("sm9tools", "ks is not in [1, N - 1]"),
    QT_TRANSLATE_NOOP("sm9tools", "C3 is %1 bytes, expected 32"),
    QT_TRANSLATE_NOOP("sm9tools", "C2 of %1 bytes is not a whole number of SM4 blocks (EnType 1)"),
    QT_TRANSLATE_NOOP("sm9tools", "EnType %1 is unknown: only 0 (key stream) and 1 (SM4-ECB) are"),
    QT_TRANSLATE_NOOP("sm9tools", "EnType %1 (%2) is not supported: only 0 (key stream) and 1 (SM4-ECB) are"),
    QT_TRANSLATE_NOOP("sm9tools", "this is a master key (ks), not %1"),
    QT_TRANSLATE_NOOP("sm9tools", "this is %1, not %2"),
    QT_TRANSLATE_NOOP("sm9tools", "an INTEGER (a master private key), not %1"),
    QT_TRANSLATE_NOOP("sm9tools", "an encrypted private key, not %1"),
    QT_TRANSLATE_NOOP("sm9tools", "a private key with its master public key, not %1"),
    QT_TRANSLATE_NOOP("sm9tools", "a master key under the key-exchange algorithm"),
    QT_TRANSLATE_NOOP("sm9tools", "the master public key does not belong to ks"),
    QT_TRANSLATE_NOOP("sm9tools", "PrivateKeyInfo version %1, only 0 is supported"),
    QT_TRANSLATE_NOOP("sm9tools", "the key file asks for %1 PBKDF2 iterations; at most %2 are accepted"),
    QT_TRANSLATE_NOOP("sm9tools", "more than 2^32"),
    QT_TRANSLATE_NOOP("sm9tools", "an iteration count of 0"),
    QT_TRANSLATE_NOOP("sm9tools", "an empty salt"),
    QT_TRANSLATE_NOOP("sm9tools", "%1 is %2 bytes (%3 hex digits), got %4"),
    QT_TRANSLATE_NOOP("sm9tools", "%1 is at least 96 bytes (C1 || C3 || C2), got %2"),
    QT_TRANSLATE_NOOP("sm9tools", "neither PEM nor DER, and raw bytes (%1) do not say what they are: give --type"),
    QT_TRANSLATE_NOOP("sm9tools", "the input is empty"),
    QT_TRANSLATE_NOOP("sm9tools", "the key is encrypted and needs its password"),
    QT_TRANSLATE_NOOP("sm9tools", "wrong password or damaged key file"),
    QT_TRANSLATE_NOOP("sm9tools", "PEM: a character that is not base64 in the body"),
    QT_TRANSLATE_NOOP("sm9tools", "PEM: line %1 is an encapsulated header, which is not supported"),
    QT_TRANSLATE_NOOP("sm9tools", "PEM: the END line is missing"),
    QT_TRANSLATE_NOOP("sm9tools", "PEM: the base64 body does not decode"),
    QT_TRANSLATE_NOOP("sm9tools", "PEM: the base64 body is empty or not a whole number of 4-character groups"),
    QT_TRANSLATE_NOOP("sm9tools", "PEM: the base64 body is not in its canonical form"),
    QT_TRANSLATE_NOOP("sm9tools", "PEM: the first line is not -----BEGIN <label>-----"),
    QT_TRANSLATE_NOOP("sm9tools", "PEM: the label %1 does not match the key's algorithm"),
    QT_TRANSLATE_NOOP("sm9tools", "PEM: the label '%1' is not one of an SM9 object"),
    QT_TRANSLATE_NOOP("sm9tools", "PEM: the last line is not -----END %1-----"),
    QT_TRANSLATE_NOOP("sm9tools", "PEM: the label says %1, the content is %2"),
    QT_TRANSLATE_NOOP("sm9tools", "%1 has no PEM form: give --type"),
    QT_TRANSLATE_NOOP("sm9tools", "a PKCS#8 key carries its master public key: give %1"),
    QT_TRANSLATE_NOOP("sm9tools", "Ppub-s or Ppub-e"),
    QT_TRANSLATE_NOOP("sm9tools", "%1 goes with a private key, not %2"),
    QT_TRANSLATE_NOOP("sm9tools", "%1 is not the master public key of this master private key"),
    QT_TRANSLATE_NOOP("sm9tools", "%1 is not the master public key that the key carries"),
    QT_TRANSLATE_NOOP("sm9tools", "%1: %2 goes with %3"),
    QT_TRANSLATE_NOOP("sm9tools", "only a private key is written encrypted"),
    QT_TRANSLATE_NOOP("sm9tools", "nothing to encode"),
    QT_TRANSLATE_NOOP("sm9tools", "unknown form"),
    QT_TRANSLATE_NOOP("sm9tools", "SM4-CBC encryption failed"),
    QT_TRANSLATE_NOOP("sm9tools", "the curve cannot be set up"),
    QT_TRANSLATE_NOOP("sm9tools", "the random source failed"),
    QT_TRANSLATE_NOOP("sm9tools", "this ks has a 32-byte DER INTEGER, which would read back as the raw form: write it raw or with its master public key (PKCS#8)"),
    QT_TRANSLATE_NOOP("sm9tools", "a DER ciphertext of a message of %1 bytes would need lengths longer than 4 bytes, which DER readers here refuse: write it raw"),
    QT_TRANSLATE_NOOP("sm9tools", "a DER ciphertext names its mode (EnType): give --mode kdf|sm4"),
    QT_TRANSLATE_NOOP("sm9tools", "a master public key is 128 bytes (Ppub-s) or 64 bytes (Ppub-e), got %1"),
    QT_TRANSLATE_NOOP("sm9tools", "the master public key: %1"),
    QT_TRANSLATE_NOOP("sm9tools", "an OBJECT IDENTIFIER arc padded with a leading 0x80 byte"),
    QT_TRANSLATE_NOOP("sm9tools", "an OBJECT IDENTIFIER arc larger than 64 bits"),
    QT_TRANSLATE_NOOP("sm9tools", "an OBJECT IDENTIFIER whose last arc is cut short"),
    QT_TRANSLATE_NOOP("sm9tools", "an empty OBJECT IDENTIFIER"),
    QT_TRANSLATE_NOOP("sm9tools", "%1 exists (give --force to replace it)"),
    QT_TRANSLATE_NOOP("sm9tools", "%1 is a directory"),
    QT_TRANSLATE_NOOP("sm9tools", "%1 is a symbolic link: give the path of the file itself"),
    QT_TRANSLATE_NOOP("sm9tools", "cannot create a temporary file in %1: %2"),
    QT_TRANSLATE_NOOP("sm9tools", "cannot create a temporary file in %1"),
    QT_TRANSLATE_NOOP("sm9tools", "cannot create a file in %1: %2"),
    QT_TRANSLATE_NOOP("sm9tools", "cannot set the mode of %1: %2"),
    QT_TRANSLATE_NOOP("sm9tools", "cannot check %1: %2"),
    QT_TRANSLATE_NOOP("sm9tools", "cannot write %1: %2"),
    QT_TRANSLATE_NOOP("sm9tools", "'%1' names no file"),
    QT_TRANSLATE_NOOP("sm9tools", "the %1"),
    QT_TRANSLATE_NOOP("sm9tools", "%1: %2"),
};

// Nested phrasings ("at offset 3: ks: a negative INTEGER") are taken apart this deep at most.
constexpr int kDeepest = 6;

struct Phrasing {
    QRegularExpression pattern;
    const char* source;
};

const std::vector<Phrasing>& Phrasings() {
    static const std::vector<Phrasing> phrasings = [] {
        std::vector<Phrasing> list;
        for (const char* source : kPhrasings) {
            // The sentence as it stands, each %n a part of at least one character.
            QString pattern = QRegularExpression::escape(QString::fromUtf8(source));
            static const QRegularExpression part(QStringLiteral("\\\\%([1-9])"));
            pattern.replace(part, QStringLiteral("(.+?)"));
            list.push_back({QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                               QRegularExpression::DotMatchesEverythingOption),
                            source});
        }
        return list;
    }();
    return phrasings;
}

// A part worth translating holds a letter and is no path (paths and values stay as they are).
bool IsWords(const QString& part) {
    return !part.contains(QLatin1Char('/')) &&
           std::any_of(part.begin(), part.end(), [](QChar c) { return c.isLetter(); });
}

QString Translate(const QString& text, int depth) {
    if (depth >= kDeepest || text.isEmpty()) {
        return text;
    }
    for (const Phrasing& phrasing : Phrasings()) {
        const QRegularExpressionMatch match = phrasing.pattern.match(text);
        if (!match.hasMatch()) {
            continue;
        }
        QString result = QCoreApplication::translate("sm9tools", phrasing.source);
        // Each part in its place; a part that is a text of the tools' own is translated in turn.
        QStringList parts;
        for (int i = 1; i <= match.lastCapturedIndex(); ++i) {
            const QString part = match.captured(i);
            parts << (IsWords(part) && part != text ? Translate(part, depth + 1) : part);
        }
        for (int i = 0; i < parts.size(); ++i) {
            result.replace(QStringLiteral("%") + QString::number(i + 1), parts.at(i));
        }
        return result;
    }
    return text;
}

} // namespace

QString ToolText(const QString& text) {
    return Translate(text, 0);
}

QString ToolText(const std::string& text) {
    return ToolText(QString::fromStdString(text));
}

QString ToolListing(const std::string& listing) {
    QStringList lines = QString::fromStdString(listing).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        QStringList columns = line.split(QLatin1Char('\t'));
        for (QString& column : columns) {
            column = ToolText(column);
        }
        line = columns.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace quorvane
