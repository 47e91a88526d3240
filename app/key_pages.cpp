// SPDX-License-Identifier: Apache-2.0
#include "key_pages.h"

#include "quorvane/sm9_api.h"
#include "ui_text.h"

namespace quorvane {

namespace {

// ---- "生成主密钥" (template 132) ----------------------------------------------------------------------
enum GenId { kGenConfirm = 1, kGenPubG1 = 1002, kGenPrivate = 1003, kGenPubG2 = 1004 };

const PageControl kGenControls[] = {
    {ControlKind::DefaultPushButton,
     kGenConfirm,
     QT_TRANSLATE_NOOP("quorvane", "确定"),
     {298, 179, 50, 14},
     "confirmButton"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "主私钥"), {7, 7, 340, 47}, "masterPrivateKeyGroup"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "主公钥G1"), {7, 57, 340, 51}, "masterPublicKeyG1Group"},
    {ControlKind::Edit, kGenPubG1, nullptr, {7, 71, 340, 30}, "masterPublicKeyG1Edit"},
    {ControlKind::EditOneLine, kGenPrivate, nullptr, {7, 19, 340, 28}, "masterPrivateKeyEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "主公钥G2"), {8, 112, 340, 51}, "masterPublicKeyG2Group"},
    {ControlKind::Edit, kGenPubG2, nullptr, {8, 125, 340, 30}, "masterPublicKeyG2Edit"},
};
const int kGenOutputs[] = {kGenPubG1, kGenPubG2, kGenPrivate};
const PageTemplate kGenTemplate = {
    355,
    224,
    kGenControls,
    {},
    kGenOutputs,
    QT_TRANSLATE_NOOP("quorvane", "生成主密钥成功！"),
    QT_TRANSLATE_NOOP("quorvane", "生成主密钥失败！"),
    QT_TRANSLATE_NOOP("quorvane", "系统参数的建立或检验出错"),
    "genmaster",
    {},
    PageSetting::None,
};

// ---- "计算私钥" (template 134) ------------------------------------------------------------------------
enum CalcId {
    kCalcConfirm = 3,
    kCalcSignKey = 1002,
    kCalcId = 1003,
    kCalcMasterKey = 1004,
    kCalcExchangeKey = 1005,
    kCalcEncryptKey = 1006
};

const PageControl kCalcControls[] = {
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "用户ID"), {7, 55, 341, 44}, "userIdGroup"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "用户私钥hid01"), {7, 102, 341, 45}, "signKeyGroup"},
    {ControlKind::Edit, kCalcSignKey, nullptr, {7, 114, 341, 25}, "signKeyEdit"},
    {ControlKind::Edit, kCalcId, nullptr, {7, 67, 341, 26}, "userIdEdit"},
    {ControlKind::PushButton, kCalcConfirm, QT_TRANSLATE_NOOP("quorvane", "确定"), {298, 250, 50, 14}, "confirmButton"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "主私钥"), {7, 7, 340, 47}, "masterPrivateKeyGroup"},
    {ControlKind::EditOneLine, kCalcMasterKey, nullptr, {7, 19, 340, 28}, "masterPrivateKeyEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "用户私钥hid02"), {7, 148, 341, 45}, "exchangeKeyGroup"},
    {ControlKind::Edit, kCalcExchangeKey, nullptr, {7, 159, 341, 25}, "exchangeKeyEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "用户私钥hid03"), {7, 197, 341, 45}, "encryptKeyGroup"},
    {ControlKind::Edit, kCalcEncryptKey, nullptr, {7, 209, 341, 25}, "encryptKeyEdit"},
};
const PageField kCalcInputs[] = {
    {kCalcMasterKey, QT_TRANSLATE_NOOP("quorvane", "主私钥"), FieldKind::Fixed, 32,
     QT_TRANSLATE_NOOP("quorvane", "未设置主私钥！"), "msk", "msk"},
    {kCalcId, QT_TRANSLATE_NOOP("quorvane", "用户ID"), FieldKind::Hex, 0, nullptr, "id"},
};
const int kCalcTextFields[] = {kCalcId};
const int kCalcOutputs[] = {kCalcSignKey, kCalcExchangeKey, kCalcEncryptKey};
// The identity always decodes, so status 2 says that the master private key is no key (0, or N or more).
const PageTemplate kCalcTemplate = {
    355,
    280,
    kCalcControls,
    kCalcInputs,
    kCalcOutputs,
    QT_TRANSLATE_NOOP("quorvane", "计算成功！"),
    QT_TRANSLATE_NOOP("quorvane", "计算失败！"),
    QT_TRANSLATE_NOOP("quorvane", "这个主私钥算不出此用户ID的私钥（t1 = 0），请换一个主私钥"),
    "userkey",
    kCalcTextFields,
    PageSetting::None,
    QT_TRANSLATE_NOOP("quorvane", "主私钥"),
};

} // namespace

CSM9GenDlg::CSM9GenDlg(QWidget* parent) : CSM9PageDlg(kGenTemplate, "genPage", parent) {
    ShowWholeValue(kGenPubG1, 64);
    ShowWholeValue(kGenPubG2, 128);
}

int CSM9GenDlg::Call(PageIo& io) {
    PageIo::Output& msk = io.MakeOutput(kGenPrivate, 32);
    PageIo::Output& ppube = io.MakeOutput(kGenPubG1, 64);
    PageIo::Output& ppubs = io.MakeOutput(kGenPubG2, 128);
    return SM9_GenMasterKey(msk.buffer.data(), &msk.length, ppube.buffer.data(), &ppube.length, ppubs.buffer.data(),
                            &ppubs.length);
}

bool CSM9GenDlg::MayRun() {
    return !HasOutputs() || AskQuestion(this, UiText::tr("替换已显示的主密钥？"),
                                        UiText::tr("新的主密钥对将替换框中的主私钥和主公钥；没有保存的主私钥从此丢失，"
                                                   "用它算出的用户私钥也不再与新主公钥相配。"),
                                        UiText::tr("替换"));
}

CSM9CalcDlg::CSM9CalcDlg(QWidget* parent) : CSM9PageDlg(kCalcTemplate, "calcPage", parent) {
    ShowWholeValue(kCalcSignKey, 64);
    ShowWholeValue(kCalcExchangeKey, 128);
    ShowWholeValue(kCalcEncryptKey, 128);
}

int CSM9CalcDlg::Call(PageIo& io) {
    PageIo::Output& ds = io.MakeOutput(kCalcSignKey, 64);
    PageIo::Output& de02 = io.MakeOutput(kCalcExchangeKey, 128);
    PageIo::Output& de03 = io.MakeOutput(kCalcEncryptKey, 128);
    return SM9_CalcUserKey(io.Bytes(kCalcMasterKey), io.Bytes(kCalcId), io.Count(kCalcId), ds.buffer.data(), &ds.length,
                           de02.buffer.data(), &de02.length, de03.buffer.data(), &de03.length);
}

} // namespace quorvane
