// SPDX-License-Identifier: Apache-2.0
#include "keyex_pages.h"

#include "quorvane/sm9_api.h"
#include "ui_text.h"

namespace quorvane {

namespace {

enum KeyExId {
    kConfirm = 4,
    kBox1002 = 1002,
    kBox1003 = 1003,
    kBox1004 = 1004,
    kBox1005 = 1005,
    kBox1006 = 1006,
    kBox1007 = 1007,
    kBox1008 = 1008,
    kBox1009 = 1009,
    kBox1010 = 1010,
    kBox1011 = 1011,
    kBox1012 = 1012
};

constexpr int kVariableCapacity = 4096;
// The agreed-key buffer holds 64 bytes: a longer key makes the entry point report a too-small buffer.
constexpr int kAgreedKeyCapacity = 64;
// The sizes of the values the boxes are made tall enough for: r is a number below N (32 bytes), each
// confirmation value an SM3 hash.
constexpr int kEphemeralSecretBytes = 32;
constexpr int kConfirmationBytes = 32;

// ---- "密钥交换预处理" (template 141) ---------------------------------------------------------------------
const PageControl kPreControls[] = {
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "临时私钥r"), {8, 111, 341, 44}, "ephemeralSecretGroup"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "临时公钥R"), {7, 161, 341, 39}, "ephemeralPointGroup"},
    {ControlKind::Edit, kBox1002, nullptr, {7, 174, 341, 22}, "ephemeralPointEdit"},
    {ControlKind::Edit, kBox1003, nullptr, {7, 124, 341, 24}, "ephemeralSecretEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "对方用户ID"), {7, 60, 341, 45}, "peerIdGroup"},
    {ControlKind::Edit, kBox1004, nullptr, {7, 73, 341, 23}, "peerIdEdit"},
    {ControlKind::PushButton, kConfirm, QT_TRANSLATE_NOOP("quorvane", "确定"), {299, 207, 50, 14}, "confirmButton"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "主公钥G1"), {7, 10, 340, 45}, "masterPublicKeyGroup"},
    {ControlKind::Edit, kBox1005, nullptr, {7, 24, 340, 24}, "masterPublicKeyEdit"},
};
const PageField kPreInputs[] = {
    {kBox1005, QT_TRANSLATE_NOOP("quorvane", "主公钥G1"), FieldKind::Fixed, 64,
     QT_TRANSLATE_NOOP("quorvane", "未设置主公钥！"), "ppube", "ppube"},
    {kBox1004, QT_TRANSLATE_NOOP("quorvane", "对方用户ID"), FieldKind::Hex, 0, nullptr, "peer-id"},
};
const int kPreOutputs[] = {kBox1003, kBox1002};
const int kPreTextFields[] = {kBox1004};
const PageTemplate kPreTemplate = {
    356,
    300,
    kPreControls,
    kPreInputs,
    kPreOutputs,
    QT_TRANSLATE_NOOP("quorvane", "执行成功！"),
    QT_TRANSLATE_NOOP("quorvane", "执行失败！"),
    QT_TRANSLATE_NOOP("quorvane", "预处理出错"),
    "kx-pre",
    kPreTextFields,
    PageSetting::None,
};

// ---- "密钥交换" (template 142, two columns) ------------------------------------------------------------
const PageControl kExchangeControls[] = {
    {ControlKind::GroupBox,
     0,
     QT_TRANSLATE_NOOP("quorvane", "己方临时私钥r"),
     {179, 85, 170, 36},
     "ephemeralSecretGroup"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "发起方临时公钥R（RA）"), {7, 123, 169, 34}, "raGroup"},
    {ControlKind::Edit, kBox1002, nullptr, {7, 132, 169, 22}, "raEdit"},
    {ControlKind::Edit, kBox1003, nullptr, {180, 94, 168, 24}, "ephemeralSecretEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "发起方用户ID（IDA）"), {7, 47, 170, 36}, "idaGroup"},
    {ControlKind::Edit, kBox1004, nullptr, {7, 57, 169, 23}, "idaEdit"},
    {ControlKind::PushButton, kConfirm, QT_TRANSLATE_NOOP("quorvane", "确定"), {299, 246, 50, 14}, "confirmButton"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "主公钥G1"), {7, 10, 169, 37}, "masterPublicKeyGroup"},
    {ControlKind::Edit, kBox1005, nullptr, {7, 20, 168, 24}, "masterPublicKeyEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "响应方用户ID（IDB）"), {179, 47, 170, 36}, "idbGroup"},
    {ControlKind::Edit, kBox1006, nullptr, {179, 57, 169, 23}, "idbEdit"},
    {ControlKind::GroupBox,
     0,
     QT_TRANSLATE_NOOP("quorvane", "己方私钥（hid02）"),
     {7, 84, 170, 37},
     "exchangeKeyGroup"},
    {ControlKind::Edit, kBox1007, nullptr, {8, 94, 168, 24}, "exchangeKeyEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "响应方临时公钥R（RB）"), {179, 123, 169, 34}, "rbGroup"},
    {ControlKind::Edit, kBox1008, nullptr, {180, 132, 169, 22}, "rbEdit"},
    {ControlKind::GroupBox, 0, "SBorS1", {7, 199, 170, 45}, "firstConfirmationGroup"},
    {ControlKind::Edit, kBox1009, nullptr, {7, 212, 169, 23}, "firstConfirmationEdit"},
    {ControlKind::GroupBox,
     0,
     QT_TRANSLATE_NOOP("quorvane", "协商密钥（SKAorSKB）"),
     {7, 160, 340, 37},
     "agreedKeyGroup"},
    {ControlKind::Edit, kBox1010, nullptr, {7, 169, 340, 24}, "agreedKeyEdit"},
    {ControlKind::GroupBox, 0, "S2orSA", {179, 199, 170, 45}, "secondConfirmationGroup"},
    {ControlKind::Edit, kBox1011, nullptr, {179, 212, 169, 23}, "secondConfirmationEdit"},
    {ControlKind::GroupBox,
     0,
     QT_TRANSLATE_NOOP("quorvane", "协商密钥长度（字节）"),
     {180, 10, 169, 37},
     "keyLengthGroup"},
    {ControlKind::Edit, kBox1012, nullptr, {180, 21, 168, 24}, "keyLengthEdit"},
};
const PageField kExchangeInputs[] = {
    {kBox1012, QT_TRANSLATE_NOOP("quorvane", "协商密钥长度（字节）"), FieldKind::Decimal, kAgreedKeyCapacity,
     QT_TRANSLATE_NOOP("quorvane", "未设置协商密钥长度！"), "klen"},
    {kBox1005, QT_TRANSLATE_NOOP("quorvane", "主公钥G1"), FieldKind::Fixed, 64,
     QT_TRANSLATE_NOOP("quorvane", "未设置主公钥！"), "ppube", "ppube"},
    {kBox1003, QT_TRANSLATE_NOOP("quorvane", "己方临时私钥r"), FieldKind::Hex, 0,
     QT_TRANSLATE_NOOP("quorvane", "未设置临时私钥！"), "r"},
    // An empty own key raises no message: the zero-filled buffer is passed.
    {kBox1007, QT_TRANSLATE_NOOP("quorvane", "己方私钥（hid02）"), FieldKind::Fixed, 128, nullptr, "key", "exch-key"},
    {kBox1002, QT_TRANSLATE_NOOP("quorvane", "发起方临时公钥R（RA）"), FieldKind::Fixed, 64,
     QT_TRANSLATE_NOOP("quorvane", "未设置RA！"), "ra"},
    {kBox1008, QT_TRANSLATE_NOOP("quorvane", "响应方临时公钥R（RB）"), FieldKind::Fixed, 64,
     QT_TRANSLATE_NOOP("quorvane", "未设置RB！"), "rb"},
    {kBox1004, QT_TRANSLATE_NOOP("quorvane", "发起方用户ID（IDA）"), FieldKind::Hex, 0, nullptr, "ida"},
    {kBox1006, QT_TRANSLATE_NOOP("quorvane", "响应方用户ID（IDB）"), FieldKind::Hex, 0, nullptr, "idb"},
};
const int kExchangeOutputs[] = {kBox1010, kBox1009, kBox1011};
const int kExchangeTextFields[] = {kBox1004, kBox1006};
const PageTemplate kExchangeTemplate = {
    356,
    323,
    kExchangeControls,
    kExchangeInputs,
    kExchangeOutputs,
    QT_TRANSLATE_NOOP("quorvane", "协商成功！"),
    QT_TRANSLATE_NOOP("quorvane", "协商失败！"),
    QT_TRANSLATE_NOOP("quorvane", "协商出错：私钥、r、RA、RB 或本方角色与对方不对应"),
    "kx",
    kExchangeTextFields,
    PageSetting::KeyExchangeRole,
};

} // namespace

CSM9KeyExPreDlg::CSM9KeyExPreDlg(QWidget* parent) : CSM9PageDlg(kPreTemplate, "keyExchangePrePage", parent) {
    ShowWholeValue(kBox1003, kEphemeralSecretBytes);
    ShowWholeValue(kBox1002, 64);
}

int CSM9KeyExPreDlg::Call(PageIo& io) {
    PageIo::Output& r = io.MakeOutput(kBox1003, kVariableCapacity);
    PageIo::Output& R = io.MakeOutput(kBox1002, 64);
    return SM9_KeyExchangePre(io.Bytes(kBox1005), io.Bytes(kBox1004), io.Count(kBox1004), r.buffer.data(), &r.length,
                              R.buffer.data(), &R.length);
}

CSM9KeyExDlg::CSM9KeyExDlg(QWidget* parent) : CSM9PageDlg(kExchangeTemplate, "keyExchangePage", parent) {
    ShowWholeValue(kBox1003, kEphemeralSecretBytes);
    ShowWholeValue(kBox1010, kAgreedKeyCapacity);
    ShowWholeValue(kBox1009, kConfirmationBytes);
    ShowWholeValue(kBox1011, kConfirmationBytes);
    // The labels name both readings of a box: which one holds depends on the role.
    const std::pair<int, const char*> readings[] = {
        {kBox1010, QT_TRANSLATE_NOOP("quorvane", "发起方算出 SKA，响应方算出 SKB；协商成功时两者相同。")},
        {kBox1009, QT_TRANSLATE_NOOP("quorvane", "发起方：S1，须与响应方发来的 SB 相同；响应方：SB，发给发起方。")},
        {kBox1011, QT_TRANSLATE_NOOP("quorvane", "发起方：SA，发给响应方；响应方：S2，须与发起方发来的 SA 相同。")},
    };
    for (const auto& [id, text] : readings) {
        ExplainBox(id, UiText::tr(text));
    }
}

int CSM9KeyExDlg::Call(PageIo& io) {
    PageIo::Output& sk = io.MakeOutput(kBox1010, kAgreedKeyCapacity);
    PageIo::Output& s82 = io.MakeOutput(kBox1009, 64);
    PageIo::Output& s83 = io.MakeOutput(kBox1011, 128);
    return SM9_KeyExchange(io.Bytes(kBox1005), io.Bytes(kBox1007), io.Bytes(kBox1004), io.Count(kBox1004),
                           io.Bytes(kBox1006), io.Count(kBox1006), io.Number(kBox1012), io.Bytes(kBox1003),
                           io.Count(kBox1003), io.Bytes(kBox1002), io.Bytes(kBox1008), sk.buffer.data(), &sk.length,
                           s82.buffer.data(), &s82.length, s83.buffer.data(), &s83.length);
}

QString CSM9KeyExDlg::FailureDetail(int status, const PageIo& io) const {
    const int length = io.Number(kBox1012);
    if (length > kAgreedKeyCapacity || length < 0) {
        return UiText::tr("协商密钥长度应为 1 至 %1 字节，实为 %2（返回值 %3）。")
            .arg(kAgreedKeyCapacity)
            .arg(length)
            .arg(status);
    }
    return CSM9PageDlg::FailureDetail(status, io);
}

} // namespace quorvane
