// SPDX-License-Identifier: Apache-2.0
#include "message_pages.h"

#include "quorvane/sm9_api.h"
#include "ui_text.h"

namespace quorvane {

namespace {

// Control ids shared by the six pages.
enum MessageId { kConfirm = 4, kBox1002 = 1002, kBox1003 = 1003, kBox1004 = 1004, kBox1005 = 1005, kBox1006 = 1006 };

constexpr int kVariableCapacity = 4096;
// A ciphertext is C1 (64) || C3 (32) || C2, and C2 is at most the message padded to whole 16-byte blocks.
constexpr int kCiphertextOverhead = 96 + 16;
// The sizes of the values the boxes are made tall enough for: a signature is h (32) || S (64), an
// encapsulation C (64), the encapsulated key 32 bytes.
constexpr int kSignatureBytes = 96;
constexpr int kEncapsulationBytes = 64;
constexpr int kWrappedKeyBytes = 32;

// ---- "加密" (template 135) ------------------------------------------------------------------------------
const PageControl kEncryptControls[] = {
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "输入"), {7, 114, 341, 52}, "plaintextGroup"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "输出"), {7, 169, 341, 59}, "ciphertextGroup"},
    {ControlKind::Edit, kBox1002, nullptr, {7, 181, 341, 37}, "ciphertextEdit"},
    {ControlKind::Edit, kBox1003, nullptr, {7, 128, 341, 30}, "plaintextEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "用户ID"), {7, 63, 341, 48}, "userIdGroup"},
    {ControlKind::EditNoScrollBar, kBox1004, nullptr, {7, 77, 341, 25}, "userIdEdit"},
    {ControlKind::PushButton, kConfirm, QT_TRANSLATE_NOOP("quorvane", "确定"), {298, 234, 50, 14}, "confirmButton"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "主公钥G1"), {7, 10, 340, 51}, "masterPublicKeyGroup"},
    {ControlKind::Edit, kBox1005, nullptr, {7, 24, 340, 30}, "masterPublicKeyEdit"},
};
const PageField kEncryptInputs[] = {
    {kBox1005, QT_TRANSLATE_NOOP("quorvane", "主公钥G1"), FieldKind::Fixed, 64,
     QT_TRANSLATE_NOOP("quorvane", "未设置主公钥！"), "ppube", "ppube"},
    {kBox1004, QT_TRANSLATE_NOOP("quorvane", "用户ID"), FieldKind::Hex, 0, nullptr, "id"},
    {kBox1003, QT_TRANSLATE_NOOP("quorvane", "输入"), FieldKind::Hex, 0, nullptr, "msg"},
};
const int kEncryptOutputs[] = {kBox1002};
const int kEncryptTextFields[] = {kBox1004, kBox1003};
const PageTemplate kEncryptTemplate = {
    355,
    310,
    kEncryptControls,
    kEncryptInputs,
    kEncryptOutputs,
    QT_TRANSLATE_NOOP("quorvane", "加密成功！"),
    QT_TRANSLATE_NOOP("quorvane", "加密失败！"),
    QT_TRANSLATE_NOOP("quorvane", "加密出错"),
    "encrypt",
    kEncryptTextFields,
    PageSetting::CipherMode,
};

// ---- "解密" (template 136) ------------------------------------------------------------------------------
const PageControl kDecryptControls[] = {
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "输入"), {8, 155, 341, 44}, "ciphertextGroup"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "输出"), {7, 208, 341, 39}, "plaintextGroup"},
    {ControlKind::Edit, kBox1002, nullptr, {7, 220, 341, 22}, "plaintextEdit"},
    {ControlKind::Edit, kBox1003, nullptr, {7, 168, 341, 24}, "ciphertextEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "用户ID"), {7, 108, 341, 45}, "userIdGroup"},
    {ControlKind::Edit, kBox1004, nullptr, {7, 121, 341, 23}, "userIdEdit"},
    {ControlKind::PushButton, kConfirm, QT_TRANSLATE_NOOP("quorvane", "确定"), {299, 253, 50, 14}, "confirmButton"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "用户私钥hid03"), {7, 61, 341, 45}, "userPrivateKeyGroup"},
    {ControlKind::Edit, kBox1006, nullptr, {7, 73, 341, 25}, "userPrivateKeyEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "主公钥G1"), {7, 10, 340, 45}, "masterPublicKeyGroup"},
    {ControlKind::Edit, kBox1005, nullptr, {7, 24, 340, 24}, "masterPublicKeyEdit"},
};
const PageField kDecryptInputs[] = {
    {kBox1005, QT_TRANSLATE_NOOP("quorvane", "主公钥G1"), FieldKind::Fixed, 64,
     QT_TRANSLATE_NOOP("quorvane", "未设置主公钥！"), "ppube", "ppube"},
    {kBox1003, QT_TRANSLATE_NOOP("quorvane", "输入"), FieldKind::Hex, 0, nullptr, "ct", "ct"},
    {kBox1006, QT_TRANSLATE_NOOP("quorvane", "用户私钥hid03"), FieldKind::Fixed, 128,
     QT_TRANSLATE_NOOP("quorvane", "未设置用户私钥！"), "key", "enc-key"},
    {kBox1004, QT_TRANSLATE_NOOP("quorvane", "用户ID"), FieldKind::Hex, 0, nullptr, "id"},
};
const int kDecryptOutputs[] = {kBox1002};
const int kDecryptTextFields[] = {kBox1004, kBox1002};
const PageTemplate kDecryptTemplate = {
    356,
    300,
    kDecryptControls,
    kDecryptInputs,
    kDecryptOutputs,
    QT_TRANSLATE_NOOP("quorvane", "解密成功！"),
    QT_TRANSLATE_NOOP("quorvane", "解密失败！"),
    QT_TRANSLATE_NOOP("quorvane", "密文的校验值不符：私钥、用户ID或加密模式与加密时不同，或密文有改动"),
    "decrypt",
    kDecryptTextFields,
    PageSetting::CipherMode,
};

// ---- "签名" (template 137) ------------------------------------------------------------------------------
const PageControl kSignControls[] = {
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "原文"), {7, 111, 342, 46}, "messageGroup"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "签名值"), {7, 162, 342, 42}, "signatureGroup"},
    {ControlKind::Edit, kBox1002, nullptr, {7, 174, 342, 22}, "signatureEdit"},
    {ControlKind::Edit, kBox1003, nullptr, {7, 123, 342, 24}, "messageEdit"},
    {ControlKind::PushButton, kConfirm, QT_TRANSLATE_NOOP("quorvane", "确定"), {299, 234, 50, 14}, "confirmButton"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "用户私钥hid01"), {7, 61, 341, 45}, "userPrivateKeyGroup"},
    {ControlKind::Edit, kBox1006, nullptr, {7, 73, 341, 25}, "userPrivateKeyEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "主公钥G2"), {7, 10, 340, 45}, "masterPublicKeyGroup"},
    {ControlKind::Edit, kBox1005, nullptr, {7, 24, 340, 24}, "masterPublicKeyEdit"},
};
const PageField kSignInputs[] = {
    {kBox1005, QT_TRANSLATE_NOOP("quorvane", "主公钥G2"), FieldKind::Fixed, 128,
     QT_TRANSLATE_NOOP("quorvane", "未设置主公钥！"), "ppubs", "ppubs"},
    {kBox1006, QT_TRANSLATE_NOOP("quorvane", "用户私钥hid01"), FieldKind::Fixed, 64,
     QT_TRANSLATE_NOOP("quorvane", "未设置用户私钥！"), "key", "sign-key"},
    {kBox1003, QT_TRANSLATE_NOOP("quorvane", "原文"), FieldKind::Hex, 0, nullptr, "msg"},
};
const int kSignOutputs[] = {kBox1002};
const int kSignTextFields[] = {kBox1003};
const PageTemplate kSignTemplate = {
    357,
    258,
    kSignControls,
    kSignInputs,
    kSignOutputs,
    QT_TRANSLATE_NOOP("quorvane", "签名成功！"),
    QT_TRANSLATE_NOOP("quorvane", "签名失败！"),
    QT_TRANSLATE_NOOP("quorvane", "签名出错"),
    "sign",
    kSignTextFields,
    PageSetting::None,
};

// ---- "验证" (template 138) ------------------------------------------------------------------------------
const PageControl kVerifyControls[] = {
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "原文"), {7, 118, 341, 49}, "messageGroup"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "签名值"), {7, 174, 341, 45}, "signatureGroup"},
    {ControlKind::Edit, kBox1002, nullptr, {7, 186, 341, 25}, "signatureEdit"},
    {ControlKind::Edit, kBox1003, nullptr, {7, 131, 341, 28}, "messageEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "用户ID"), {7, 60, 341, 52}, "userIdGroup"},
    {ControlKind::Edit, kBox1004, nullptr, {7, 74, 341, 30}, "userIdEdit"},
    {ControlKind::PushButton, kConfirm, QT_TRANSLATE_NOOP("quorvane", "确定"), {298, 237, 50, 14}, "confirmButton"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "主公钥G2"), {7, 10, 340, 45}, "masterPublicKeyGroup"},
    {ControlKind::Edit, kBox1005, nullptr, {7, 24, 340, 24}, "masterPublicKeyEdit"},
};
const PageField kVerifyInputs[] = {
    {kBox1005, QT_TRANSLATE_NOOP("quorvane", "主公钥G2"), FieldKind::Fixed, 128,
     QT_TRANSLATE_NOOP("quorvane", "未设置主公钥！"), "ppubs", "ppubs"},
    {kBox1004, QT_TRANSLATE_NOOP("quorvane", "用户ID"), FieldKind::Hex, 0, nullptr, "id"},
    {kBox1003, QT_TRANSLATE_NOOP("quorvane", "原文"), FieldKind::Hex, 0, nullptr, "msg"},
    {kBox1002, QT_TRANSLATE_NOOP("quorvane", "签名值"), FieldKind::Fixed, 96,
     QT_TRANSLATE_NOOP("quorvane", "未设置签名值！"), "sig", "sig"},
};
const int kVerifyTextFields[] = {kBox1004, kBox1003};
const PageTemplate kVerifyTemplate = {
    355,
    302,
    kVerifyControls,
    kVerifyInputs,
    {},
    QT_TRANSLATE_NOOP("quorvane", "验证成功！"),
    QT_TRANSLATE_NOOP("quorvane", "验证失败！"),
    QT_TRANSLATE_NOOP("quorvane", "签名与主公钥、用户ID或原文不符，或签名有改动"),
    "verify",
    kVerifyTextFields,
    PageSetting::None,
};

// ---- "封装" (template 139) ------------------------------------------------------------------------------
const PageControl kWrapControls[] = {
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "封装"), {7, 114, 341, 52}, "encapsulationGroup"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "密钥"), {7, 169, 341, 59}, "keyGroup"},
    {ControlKind::Edit, kBox1002, nullptr, {7, 181, 341, 37}, "keyEdit"},
    {ControlKind::Edit, kBox1003, nullptr, {7, 128, 341, 30}, "encapsulationEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "用户ID"), {7, 63, 341, 48}, "userIdGroup"},
    {ControlKind::EditNoScrollBar, kBox1004, nullptr, {7, 77, 341, 25}, "userIdEdit"},
    {ControlKind::PushButton, kConfirm, QT_TRANSLATE_NOOP("quorvane", "确定"), {298, 234, 50, 14}, "confirmButton"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "主公钥G1"), {7, 10, 340, 51}, "masterPublicKeyGroup"},
    {ControlKind::Edit, kBox1005, nullptr, {7, 24, 340, 30}, "masterPublicKeyEdit"},
};
const PageField kWrapInputs[] = {
    {kBox1005, QT_TRANSLATE_NOOP("quorvane", "主公钥G1"), FieldKind::Fixed, 64,
     QT_TRANSLATE_NOOP("quorvane", "未设置主公钥！"), "ppube", "ppube"},
    {kBox1004, QT_TRANSLATE_NOOP("quorvane", "用户ID"), FieldKind::Hex, 0, nullptr, "id"},
};
const int kWrapOutputs[] = {kBox1003, kBox1002};
const int kWrapTextFields[] = {kBox1004};
const PageTemplate kWrapTemplate = {
    355,
    310,
    kWrapControls,
    kWrapInputs,
    kWrapOutputs,
    QT_TRANSLATE_NOOP("quorvane", "封装成功！"),
    QT_TRANSLATE_NOOP("quorvane", "封装失败！"),
    QT_TRANSLATE_NOOP("quorvane", "封装出错"),
    "wrap",
    kWrapTextFields,
    PageSetting::None,
};

// ---- "解封" (template 140) ------------------------------------------------------------------------------
const PageControl kUnwrapControls[] = {
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "封装"), {8, 155, 341, 44}, "encapsulationGroup"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "密钥"), {7, 208, 341, 39}, "keyGroup"},
    {ControlKind::Edit, kBox1002, nullptr, {7, 220, 341, 22}, "keyEdit"},
    {ControlKind::Edit, kBox1003, nullptr, {7, 168, 341, 24}, "encapsulationEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "用户ID"), {7, 108, 341, 45}, "userIdGroup"},
    {ControlKind::Edit, kBox1004, nullptr, {7, 121, 341, 23}, "userIdEdit"},
    {ControlKind::PushButton, kConfirm, QT_TRANSLATE_NOOP("quorvane", "确定"), {299, 253, 50, 14}, "confirmButton"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "用户私钥hid03"), {7, 61, 341, 45}, "userPrivateKeyGroup"},
    {ControlKind::Edit, kBox1006, nullptr, {7, 73, 341, 25}, "userPrivateKeyEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "主公钥G1"), {7, 10, 340, 45}, "masterPublicKeyGroup"},
    {ControlKind::Edit, kBox1005, nullptr, {7, 24, 340, 24}, "masterPublicKeyEdit"},
};
const PageField kUnwrapInputs[] = {
    {kBox1005, QT_TRANSLATE_NOOP("quorvane", "主公钥G1"), FieldKind::Fixed, 64,
     QT_TRANSLATE_NOOP("quorvane", "未设置主公钥！"), "ppube", "ppube"},
    {kBox1003, QT_TRANSLATE_NOOP("quorvane", "封装"), FieldKind::Fixed, 64, nullptr, "enc", "enc"},
    {kBox1006, QT_TRANSLATE_NOOP("quorvane", "用户私钥hid03"), FieldKind::Fixed, 128,
     QT_TRANSLATE_NOOP("quorvane", "未设置用户私钥！"), "key", "enc-key"},
    {kBox1004, QT_TRANSLATE_NOOP("quorvane", "用户ID"), FieldKind::Hex, 0, nullptr, "id"},
};
const int kUnwrapOutputs[] = {kBox1002};
const int kUnwrapTextFields[] = {kBox1004};
const PageTemplate kUnwrapTemplate = {
    356,
    300,
    kUnwrapControls,
    kUnwrapInputs,
    kUnwrapOutputs,
    QT_TRANSLATE_NOOP("quorvane", "解封成功！"),
    QT_TRANSLATE_NOOP("quorvane", "解封失败！"),
    QT_TRANSLATE_NOOP("quorvane", "解封出错"),
    "unwrap",
    kUnwrapTextFields,
    PageSetting::None,
};

} // namespace

CSM9EncryptDlg::CSM9EncryptDlg(QWidget* parent) : CSM9PageDlg(kEncryptTemplate, "encryptPage", parent) {}

int CSM9EncryptDlg::Call(PageIo& io) {
    // Room for the whole ciphertext of a message of any length, in either mode.
    PageIo::Output& ct = io.MakeOutput(kBox1002, io.Count(kBox1003) + kCiphertextOverhead);
    return SM9_Encrypt(io.Bytes(kBox1005), io.Bytes(kBox1004), io.Count(kBox1004), io.Bytes(kBox1003),
                       io.Count(kBox1003), ct.buffer.data(), &ct.length);
}

CSM9DecryptDlg::CSM9DecryptDlg(QWidget* parent) : CSM9PageDlg(kDecryptTemplate, "decryptPage", parent) {}

int CSM9DecryptDlg::Call(PageIo& io) {
    // The plaintext is never longer than the ciphertext.
    PageIo::Output& msg = io.MakeOutput(kBox1002, io.Count(kBox1003));
    return SM9_Decrypt(io.Bytes(kBox1005), io.Bytes(kBox1006), io.Bytes(kBox1004), io.Count(kBox1004),
                       io.Bytes(kBox1003), io.Count(kBox1003), msg.buffer.data(), &msg.length);
}

int CSM9EncryptDlg::CallOnFiles(PageIo& io, FileJob& job) {
    return EncryptFile(io.Bytes(kBox1005), io.Bytes(kBox1004), io.Count(kBox1004), job);
}

int CSM9DecryptDlg::CallOnFiles(PageIo& io, FileJob& job) {
    return DecryptFile(io.Bytes(kBox1005), io.Bytes(kBox1006), io.Bytes(kBox1004), io.Count(kBox1004), job);
}

CSM9SignDlg::CSM9SignDlg(QWidget* parent) : CSM9PageDlg(kSignTemplate, "signPage", parent) {
    ShowWholeValue(kBox1002, kSignatureBytes);
}

int CSM9SignDlg::Call(PageIo& io) {
    PageIo::Output& sig = io.MakeOutput(kBox1002, kVariableCapacity);
    return SM9_Sign(io.Bytes(kBox1005), io.Bytes(kBox1006), io.Bytes(kBox1003), io.Count(kBox1003), sig.buffer.data(),
                    &sig.length);
}

int CSM9SignDlg::CallOnFiles(PageIo& io, FileJob& job) {
    PageIo::Output& sig = io.MakeOutput(kBox1002, kVariableCapacity);
    return SignFile(io.Bytes(kBox1005), io.Bytes(kBox1006), sig.buffer.data(), &sig.length, job);
}

CSM9VerifyDlg::CSM9VerifyDlg(QWidget* parent) : CSM9PageDlg(kVerifyTemplate, "verifyPage", parent) {
    ShowWholeValue(kBox1002, kSignatureBytes);
}

int CSM9VerifyDlg::Call(PageIo& io) {
    return SM9_Verify(io.Bytes(kBox1005), io.Bytes(kBox1004), io.Count(kBox1004), io.Bytes(kBox1003),
                      io.Count(kBox1003), io.Bytes(kBox1002));
}

int CSM9VerifyDlg::CallOnFiles(PageIo& io, FileJob& job) {
    return VerifyFile(io.Bytes(kBox1005), io.Bytes(kBox1004), io.Count(kBox1004), io.Bytes(kBox1002), job);
}

CSM9WrapDlg::CSM9WrapDlg(QWidget* parent) : CSM9PageDlg(kWrapTemplate, "wrapPage", parent) {
    ShowWholeValue(kBox1002, kWrappedKeyBytes);
    ShowWholeValue(kBox1003, kEncapsulationBytes);
}

int CSM9WrapDlg::Call(PageIo& io) {
    PageIo::Output& key = io.MakeOutput(kBox1002, kVariableCapacity);
    PageIo::Output& enc = io.MakeOutput(kBox1003, kVariableCapacity);
    return SM9_Wrap(io.Bytes(kBox1005), io.Bytes(kBox1004), io.Count(kBox1004), key.buffer.data(), &key.length,
                    enc.buffer.data(), &enc.length);
}

CSM9UnwrapDlg::CSM9UnwrapDlg(QWidget* parent) : CSM9PageDlg(kUnwrapTemplate, "unwrapPage", parent) {
    ShowWholeValue(kBox1002, kWrappedKeyBytes);
    ShowWholeValue(kBox1003, kEncapsulationBytes);
}

int CSM9UnwrapDlg::Call(PageIo& io) {
    PageIo::Output& key = io.MakeOutput(kBox1002, kVariableCapacity);
    return SM9_Unwrap(io.Bytes(kBox1005), io.Bytes(kBox1006), io.Bytes(kBox1004), io.Count(kBox1004),
                      io.Bytes(kBox1003), key.buffer.data(), &key.length);
}

} // namespace quorvane
