// SPDX-License-Identifier: Apache-2.0
// Reading the boxes: the text checks (hexadecimal, decimal, PEM, UTF-8), the decoded inputs of a page and
// the reading of its input fields in the page's order, with the format and missing-value messages.
#include "page_frame.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

#include "box_text.h"
#include "hex_codec.h"
#include "quorvane/sm9_api.h"
#include "quorvane/sm9_tools.h"
#include "tool_text.h"
#include "toolsupport/object_forms.h"
#include "ui_text.h"

namespace quorvane {

namespace {

// One zero byte: what an empty hex field points to, so no entry point ever receives a null input.
const unsigned char kZeroByte = 0;

// The first byte of every DER form of an SM9 object (SEQUENCE, BIT STRING, INTEGER).
bool StartsAsDer(const std::vector<unsigned char>& bytes) {
    return !bytes.empty() && (bytes[0] == 0x30 || bytes[0] == 0x03 || bytes[0] == 0x02);
}

bool IsMasterPublicType(const char* type) {
    return type != nullptr && (std::string_view(type) == "ppubs" || std::string_view(type) == "ppube");
}

// The white space a hex field may hold anywhere: spaces, tabs and line breaks.
bool IsFieldSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
}

// The white space the C library's decimal conversion skips.
bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

bool IsPemText(const QString& text) {
    return text.contains(QStringLiteral("-----BEGIN "));
}

QString FormatErrorMessage(const char* caption) {
    return UiText::tr("%1格式错误！").arg(UiText::tr(caption));
}

QString ExpectedDigits(int bytes) {
    return UiText::tr("%1 个十六进制数字（%2 字节）").arg(2 * bytes).arg(bytes);
}

bool IsIdentityField(const PageField* field) {
    if (field == nullptr || field->option == nullptr) {
        return false;
    }
    const std::string_view option(field->option);
    return option == "id" || option == "ida" || option == "idb" || option == "peer-id";
}

bool IsReadableText(const QByteArray& bytes) {
    if (!IsUtf8(bytes)) {
        return false;
    }
    const QString text = QString::fromUtf8(bytes);
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isPrint() || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    });
}

QSettings AppSettings() {
    return QSettings(QStringLiteral("quorvane"), QStringLiteral("quorvane"));
}

bool IsUtf8(const QByteArray& bytes) {
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

QString HexProblem(const HexFieldText& hex, bool textPossible) {
    if (hex.badCharacter >= 0) {
        QString detail = UiText::tr("应为十六进制数字，第 %1 个字符不是。").arg(hex.badCharacter + 1);
        if (textPossible) {
            detail += UiText::tr("要输入文本，请按框上方的“文本”。");
        }
        return detail;
    }
    return UiText::tr("十六进制数字应成对（每字节两个），实有 %1 个。").arg(hex.digitCount);
}

// ---- PageIo ------------------------------------------------------------------------------------------

const unsigned char* PageIo::Bytes(int editId) const {
    const auto it = m_bytes.find(editId);
    if (it == m_bytes.end() || it->second.empty()) {
        return &kZeroByte;
    }
    return it->second.data();
}

int PageIo::Count(int editId) const {
    const auto it = m_bytes.find(editId);
    return it == m_bytes.end() ? 0 : static_cast<int>(it->second.size());
}

int PageIo::Number(int editId) const {
    const auto it = m_numbers.find(editId);
    return it == m_numbers.end() ? 0 : it->second;
}

PageIo::Output& PageIo::MakeOutput(int editId, int capacity) {
    Output& out = m_outputs[editId];
    // At least one byte, so the buffer is never null even for a zero capacity.
    out.buffer.assign(static_cast<std::size_t>(std::max(capacity, 1)), 0);
    out.length = capacity;
    return out;
}

const PageIo::Output* PageIo::FindOutput(int editId) const {
    const auto it = m_outputs.find(editId);
    return it == m_outputs.end() ? nullptr : &it->second;
}

void PageIo::SetBytes(int editId, std::vector<unsigned char> bytes) {
    m_bytes[editId] = std::move(bytes);
}

void PageIo::SetNumber(int editId, int value) {
    m_numbers[editId] = value;
}

// ---- text checks -------------------------------------------------------------------------------------

int DecimalToInt(const QByteArray& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

HexFieldText CheckHexField(const QString& text) {
    HexFieldText result;
    QByteArray digits;
    digits.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80 && IsFieldSpace(static_cast<char>(c.unicode()))) {
            continue;
        }
        if (!IsHexDigit(c)) {
            result.badCharacter = static_cast<int>(i);
            break;
        }
        digits.append(static_cast<char>(c.unicode()));
    }
    result.digitCount = static_cast<int>(digits.size());
    result.wellFormed = result.badCharacter < 0 && digits.size() % 2 == 0;
    if (result.wellFormed) {
        result.digits = std::move(digits);
    }
    return result;
}

QString BytesToBoxText(const QByteArray& bytes, bool* asText) {
    if (*asText && IsUtf8(bytes)) {
        return QString::fromUtf8(bytes);
    }
    *asText = false;
    return QString::fromLatin1(bytes.toHex().toUpper());
}

SM9PasswordPrompt CSM9PageDlg::PasswordPromptFor(const QString& prompt) {
    return [this, prompt](std::string& password) {
        QString given;
        if (!AskPassword(this, prompt, given)) {
            return SM9PasswordAnswer::None;
        }
        const QByteArray utf8 = given.toUtf8();
        password.assign(utf8.begin(), utf8.end());
        return SM9PasswordAnswer::Given;
    };
}

bool CSM9PageDlg::ReadObjectField(const PageField& field, std::map<int, ObjectValue>& values) {
    if (values.count(field.editId) != 0) {
        return true;
    }
    ObjectValue& value = values[field.editId];
    const Box& box = m_boxes.at(field.editId);
    const QString text = box.edit->toPlainText();
    if (box.text) {
        return true;
    }
    const bool pem = IsPemText(text);
    std::vector<unsigned char> data;
    if (pem) {
        const QByteArray utf8 = text.toUtf8();
        data.assign(utf8.begin(), utf8.end());
    } else {
        const HexFieldText hex = CheckHexField(text);
        const int count = static_cast<int>(hex.digits.size() / 2);
        if (!hex.wellFormed || count == 0 || (field.kind == FieldKind::Fixed && count == field.size)) {
            return true; // the raw form, or a value whose message the frame gives
        }
        const QByteArray bytes = QByteArray::fromHex(hex.digits);
        data.assign(bytes.begin(), bytes.end());
        // Bytes that cannot begin a DER form keep the frame's message (a raw value of the wrong length), and
        // those of a ciphertext that are no DER are its raw form.
        if (!StartsAsDer(data)) {
            return true;
        }
    }
    SM9Kind kind = SM9Kind::Unknown;
    const QString caption = UiText::tr(field.caption);
    const auto params = SM9FormatParameters();
    if (!SM9ParseKindName(field.objectType, kind) || !params) {
        Refuse(field.editId, FormatErrorMessage(field.caption), UiText::tr("系统参数的建立出错。"));
        return false;
    }
    const SM9PasswordPrompt prompt = PasswordPromptFor(UiText::tr("“%1”中的密钥已加密，请输入它的口令：").arg(caption));
    SM9Material material;
    std::string error;
    const SM9DecodeStatus status = SM9ReadObject(data, kind, prompt, *params, material, error, nullptr);
    SecureWipe(data.data(), data.size());
    switch (status) {
    case SM9DecodeStatus::Ok:
        break;
    case SM9DecodeStatus::NeedsPassword:
        Refuse(field.editId, UiText::tr("“%1”中的密钥已加密，需要口令！").arg(caption),
               UiText::tr("没有输入口令，密钥未打开。"));
        return false;
    case SM9DecodeStatus::WrongPassword:
        Refuse(field.editId, UiText::tr("无法打开“%1”中的密钥！").arg(caption),
               UiText::tr("口令不对，或密钥文件已损坏。"));
        return false;
    case SM9DecodeStatus::Invalid:
        if (!pem && field.kind == FieldKind::Hex) {
            return true; // no DER ciphertext: the raw form, which the entry point checks
        }
        Refuse(field.editId, FormatErrorMessage(field.caption),
               UiText::tr("读作 %1 时：%2")
                   .arg(pem ? QStringLiteral("PEM") : QStringLiteral("DER"), ToolText(error)));
        return false;
    }
    if (material.form == SM9Form::Raw) {
        return true;
    }
    if (material.kind == SM9Kind::Ciphertext && material.enType >= 0 && material.enType != m_cipherMode) {
        const auto modeName = [](int mode) { return mode == 1 ? QStringLiteral("SM4") : QStringLiteral("KDF"); };
        Refuse(field.editId, UiText::tr("密文的加密模式与所选的不同！"),
               UiText::tr("DER 密文的 EnType 为 %1（%2），所选的加密模式是 %3。")
                   .arg(material.enType)
                   .arg(modeName(material.enType), modeName(m_cipherMode)));
        return false;
    }
    value.read = true;
    value.raw = material.value;
    value.masterPublic = material.masterPublic;
    return true;
}

bool CSM9PageDlg::ReadInputs(PageIo& io) {
    std::map<int, ObjectValue> objects;
    for (const PageField& field : m_template.inputs) {
        const Box& box = m_boxes.at(field.editId);
        if (!box.file.isEmpty()) {
            if (field.editId == StreamedInput()) {
                continue; // read from its file, a piece at a time, by the operation
            }
            // A large file in a box whose value the entry point takes whole (an identity).
            QFile file(box.file);
            if (!file.open(QIODevice::ReadOnly)) {
                Refuse(field.editId, UiText::tr("无法读取文件！"), box.file + UiText::tr("：") + file.errorString());
                return false;
            }
            const QByteArray bytes = file.readAll();
            io.SetBytes(field.editId, std::vector<unsigned char>(bytes.begin(), bytes.end()));
            continue;
        }
        if (!box.held.isEmpty()) {
            // A large value: its bytes, as they were loaded.
            io.SetBytes(field.editId, std::vector<unsigned char>(box.held.begin(), box.held.end()));
            continue;
        }
        const QString text = box.edit->toPlainText();
        if (field.kind == FieldKind::Object && !box.text) {
            std::vector<unsigned char> bytes;
            if (IsPemText(text)) {
                const QByteArray utf8 = text.toUtf8();
                bytes.assign(utf8.begin(), utf8.end());
            } else {
                const HexFieldText hex = CheckHexField(text);
                if (!hex.wellFormed) {
                    Refuse(field.editId, FormatErrorMessage(field.caption), HexProblem(hex, false));
                    return false;
                }
                const QByteArray decoded = QByteArray::fromHex(hex.digits);
                bytes.assign(decoded.begin(), decoded.end());
            }
            if (bytes.empty() && field.missingMessage != nullptr) {
                Refuse(field.editId, UiText::tr(field.missingMessage),
                       UiText::tr("此框为空，应为 PEM 文本，或 DER 或原始形式的十六进制。"));
                return false;
            }
            io.SetBytes(field.editId, std::move(bytes));
            continue;
        }
        if (field.objectType != nullptr) {
            if (!ReadObjectField(field, objects)) {
                return false;
            }
            ObjectValue& value = objects[field.editId];
            if (!value.read && IsMasterPublicType(field.objectType) && CheckHexField(text).digits.isEmpty() &&
                !IsPemText(text)) {
                // An empty master public key box takes the one a key file of the page carries.
                for (const PageField& other : m_template.inputs) {
                    if (other.objectType == nullptr || IsMasterPublicType(other.objectType) ||
                        !ReadObjectField(other, objects)) {
                        continue;
                    }
                    const ObjectValue& key = objects[other.editId];
                    if (key.masterPublic.size() == static_cast<std::size_t>(field.size)) {
                        value.raw = key.masterPublic;
                        value.read = true;
                        break;
                    }
                }
            }
            if (value.read) {
                io.SetBytes(field.editId, value.raw);
                continue;
            }
        }
        if (field.kind == FieldKind::Decimal) {
            const int value = DecimalToInt(text.toUtf8());
            if (value == 0 && field.missingMessage != nullptr) {
                const QString found = text.trimmed().isEmpty() ? UiText::tr("此框为空")
                                                               : UiText::tr("“%1”读作 0").arg(text.trimmed().left(20));
                Refuse(field.editId, UiText::tr(field.missingMessage),
                       UiText::tr("应为 1 至 %1 的十进制字节数，%2。").arg(field.size).arg(found));
                return false;
            }
            io.SetNumber(field.editId, value);
            continue;
        }

        if (box.text) {
            const QByteArray utf8 = text.toUtf8();
            if (utf8.isEmpty() && field.missingMessage != nullptr) {
                Refuse(field.editId, UiText::tr(field.missingMessage), UiText::tr("此框为空。"));
                return false;
            }
            io.SetBytes(field.editId, std::vector<unsigned char>(utf8.begin(), utf8.end()));
            continue;
        }

        const HexFieldText hex = CheckHexField(text);
        if (!hex.wellFormed) {
            Refuse(field.editId, FormatErrorMessage(field.caption), HexProblem(hex, CanShowText(field.editId)));
            return false;
        }
        const int count = static_cast<int>(hex.digits.size() / 2);
        if (field.kind == FieldKind::Fixed && count != 0 && count != field.size) {
            Refuse(field.editId, FormatErrorMessage(field.caption),
                   UiText::tr("应为 %1，实有 %2 个。").arg(ExpectedDigits(field.size)).arg(hex.digitCount));
            return false;
        }
        if (count == 0 && field.missingMessage != nullptr) {
            Refuse(field.editId, UiText::tr(field.missingMessage),
                   field.kind == FieldKind::Fixed ? UiText::tr("此框为空，应为 %1。").arg(ExpectedDigits(field.size))
                                                  : UiText::tr("此框为空，应为十六进制数字，至少 1 字节。"));
            return false;
        }

        // A fixed-size field is passed alone: the entry point reads its full size, so an empty optional
        // one is passed as its zero-filled buffer.
        std::vector<unsigned char> bytes(static_cast<std::size_t>(field.kind == FieldKind::Fixed ? field.size : count));
        int length = count;
        HexDecode(static_cast<int>(hex.digits.size()), &length, hex.digits.constData(), bytes.data());
        io.SetBytes(field.editId, std::move(bytes));
    }
    // A key file's master public key must be the one the page computes with.
    for (const PageField& field : m_template.inputs) {
        const auto key = objects.find(field.editId);
        if (key == objects.end() || key->second.masterPublic.empty()) {
            continue;
        }
        for (const PageField& ppub : m_template.inputs) {
            if (IsMasterPublicType(ppub.objectType) &&
                static_cast<std::size_t>(ppub.size) == key->second.masterPublic.size() &&
                !std::equal(key->second.masterPublic.begin(), key->second.masterPublic.end(), io.Bytes(ppub.editId))) {
                Refuse(
                    field.editId,
                    UiText::tr("“%1”所带的主公钥与“%2”不同！").arg(UiText::tr(field.caption), UiText::tr(ppub.caption)),
                    UiText::tr("密钥文件所带的主公钥，须与本页所用的主公钥相同。"));
                return false;
            }
        }
    }
    for (auto& [id, value] : objects) {
        SecureWipe(value.raw.data(), value.raw.size());
    }
    return true;
}

} // namespace quorvane
