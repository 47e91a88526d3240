// SPDX-License-Identifier: Apache-2.0
#include "format_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "quorvane/sm9_api.h"
#include "quorvane/sm9_tools.h"
#include "tool_text.h"
#include "toolsupport/object_forms.h"
#include "ui_text.h"

namespace quorvane {

namespace {

enum ConvertId { kConfirm = 1, kObject = 1002, kMasterPublic = 1003, kInspect = 1004, kResult = 1005 };

// ---- "格式转换" ------------------------------------------------------------------------------------------
const PageControl kConvertControls[] = {
    {ControlKind::GroupBox,
     0,
     QT_TRANSLATE_NOOP("quorvane", "对象（PEM 文本，或 DER、原始形式的十六进制）"),
     {7, 7, 341, 54},
     "objectGroup"},
    {ControlKind::Edit, kObject, nullptr, {7, 19, 341, 36}, "objectEdit"},
    {ControlKind::GroupBox,
     0,
     QT_TRANSLATE_NOOP("quorvane", "主公钥（私钥写成 DER 或 PEM 时随之写入）"),
     {7, 64, 341, 36},
     "masterPublicKeyGroup"},
    {ControlKind::Edit, kMasterPublic, nullptr, {7, 76, 341, 20}, "masterPublicKeyEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "检查"), {7, 105, 341, 62}, "inspectGroup"},
    {ControlKind::Edit, kInspect, nullptr, {7, 117, 341, 44}, "inspectEdit"},
    {ControlKind::GroupBox, 0, QT_TRANSLATE_NOOP("quorvane", "结果"), {7, 171, 341, 45}, "resultGroup"},
    {ControlKind::Edit, kResult, nullptr, {7, 183, 341, 29}, "resultEdit"},
    {ControlKind::PushButton, kConfirm, QT_TRANSLATE_NOOP("quorvane", "转换"), {298, 238, 50, 14}, "confirmButton"},
};
const PageField kConvertInputs[] = {
    {kObject, QT_TRANSLATE_NOOP("quorvane", "对象"), FieldKind::Object, 0,
     QT_TRANSLATE_NOOP("quorvane", "未设置对象！"), "in"},
    {kMasterPublic, QT_TRANSLATE_NOOP("quorvane", "主公钥"), FieldKind::Object, 0, nullptr, nullptr},
};
const int kConvertOutputs[] = {kResult};
const int kConvertTextFields[] = {kInspect, kResult};
const PageTemplate kConvertTemplate = {
    355,
    270,
    kConvertControls,
    kConvertInputs,
    kConvertOutputs,
    QT_TRANSLATE_NOOP("quorvane", "转换成功！"),
    QT_TRANSLATE_NOOP("quorvane", "转换失败！"),
    QT_TRANSLATE_NOOP("quorvane", "系统参数的建立出错"),
    "convert",
    kConvertTextFields,
    PageSetting::None,
};

// The kinds of the type selector after its first entry (自动: what the object says of itself), by sm9's names.
const char* const kTypeNames[] = {"msk", "ppubs", "ppube", "sign-key", "enc-key", "exch-key", "sig", "ct", "enc"};
const char* const kTypeLabels[] = {
    QT_TRANSLATE_NOOP("quorvane", "主私钥"),     QT_TRANSLATE_NOOP("quorvane", "签名主公钥"),
    QT_TRANSLATE_NOOP("quorvane", "加密主公钥"), QT_TRANSLATE_NOOP("quorvane", "签名私钥"),
    QT_TRANSLATE_NOOP("quorvane", "加密私钥"),   QT_TRANSLATE_NOOP("quorvane", "密钥交换私钥"),
    QT_TRANSLATE_NOOP("quorvane", "签名值"),     QT_TRANSLATE_NOOP("quorvane", "密文"),
    QT_TRANSLATE_NOOP("quorvane", "封装")};
const char* const kFormNames[] = {"raw", "der", "pem"};

SM9Form FormAt(int index) {
    return index == 0 ? SM9Form::Raw : index == 1 ? SM9Form::Der : SM9Form::Pem;
}

// The master public key kind a private key goes with; for ks, what the given bytes are.
SM9Kind MasterPublicKindFor(SM9Kind key, SM9Kind given) {
    switch (key) {
    case SM9Kind::SignKey:
        return SM9Kind::SignMasterPublic;
    case SM9Kind::EncKey:
    case SM9Kind::ExchKey:
        return SM9Kind::EncMasterPublic;
    default:
        return given == SM9Kind::G2Point || given == SM9Kind::SignMasterPublic ? SM9Kind::SignMasterPublic
                                                                               : SM9Kind::EncMasterPublic;
    }
}

QString Detail(const std::string& error) {
    return ToolText(error);
}

} // namespace

CSM9ConvertDlg::CSM9ConvertDlg(QWidget* parent) : CSM9PageDlg(kConvertTemplate, "convertPage", parent) {
    // The selectors on one row, the password with its check box below them, left of the buttons: each row
    // has room for its English texts too.
    auto* typeLabel = new QLabel(UiText::tr("类型"));
    PlaceControl(typeLabel, DlgRect{7, 222, 18, 8});
    m_type = new SelectorBox(nullptr);
    m_type->setObjectName(QStringLiteral("typeSelector"));
    m_type->addItem(UiText::tr("自动"), QString());
    for (std::size_t i = 0; i < std::size(kTypeNames); ++i) {
        m_type->addItem(UiText::tr(kTypeLabels[i]), QString::fromLatin1(kTypeNames[i]));
    }
    m_type->setToolTip(UiText::tr("原始形式的字节不说明自己是什么时，在此选择"));
    PlaceControl(m_type, DlgRect{26, 220, 74, 12});
    typeLabel->setBuddy(m_type);

    auto* formLabel = new QLabel(UiText::tr("转换为"));
    PlaceControl(formLabel, DlgRect{104, 222, 22, 8});
    m_form = new SelectorBox(nullptr);
    m_form->setObjectName(QStringLiteral("formSelector"));
    m_form->addItems({UiText::tr("原始"), QStringLiteral("DER"), QStringLiteral("PEM")});
    m_form->setCurrentIndex(2);
    PlaceControl(m_form, DlgRect{128, 220, 40, 12});
    formLabel->setBuddy(m_form);

    auto* passwordLabel = new QLabel(UiText::tr("口令"));
    PlaceControl(passwordLabel, DlgRect{7, 240, 18, 8});
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setToolTip(UiText::tr("私钥写成 DER 或 PEM 时以此口令加密（PBKDF2-HMAC-SM3，SM4-CBC）"));
    PlaceControl(m_password, DlgRect{26, 238, 56, 12});
    passwordLabel->setBuddy(m_password);

    m_plain = new QCheckBox(UiText::tr("明文私钥"));
    m_plain->setObjectName(QStringLiteral("plainCheck"));
    m_plain->setToolTip(UiText::tr("不设口令，把私钥以明文写成 PEM"));
    PlaceControl(m_plain, DlgRect{86, 238, 60, 12});

    m_save = new QPushButton(UiText::tr("保存结果…"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setAutoDefault(false);
    m_save->setEnabled(false);
    m_save->setToolTip(UiText::tr("PEM 存为文本，DER 存为其字节，原始形式存为十六进制文本"));
    PlaceControl(m_save, DlgRect{170, 238, 60, 14});
    connect(m_save, &QPushButton::clicked, this, [this] { SaveResult(); });

    SetTextMode(kInspect, true);
    // The listing's columns stay in line: long values run on to the right instead of wrapping.
    Edit(kInspect)->setLineWrapMode(QPlainTextEdit::NoWrap);
    Edit(kInspect)->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Edit(kInspect)->setReadOnly(true);
}

int CSM9ConvertDlg::Call(PageIo& io) {
    m_detail.clear();
    m_result.clear();
    m_save->setEnabled(false);
    Edit(kResult)->clear();
    Edit(kInspect)->clear();
    const auto params = SM9FormatParameters();
    if (!params) {
        return -1;
    }
    SM9Kind kind = SM9Kind::Unknown;
    const QString typeName = m_type->currentData().toString();
    if (!typeName.isEmpty() && !SM9ParseKindName(typeName.toStdString(), kind)) {
        return -1;
    }
    const SM9PasswordPrompt prompt = PasswordPromptFor(UiText::tr("对象是加密的私钥，请输入它的口令："));

    const SM9Bytes data(io.Bytes(kObject), io.Bytes(kObject) + io.Count(kObject));
    SM9Material material;
    der::Dump dump;
    std::string error;
    const SM9DecodeStatus status = SM9ReadObject(data, kind, prompt, *params, material, error, &dump);
    switch (status) {
    case SM9DecodeStatus::NeedsPassword:
        m_detail = UiText::tr("对象是加密的私钥，没有输入口令。");
        return SM9_BAD_INPUT;
    case SM9DecodeStatus::WrongPassword:
        m_detail = UiText::tr("口令不对，或密钥文件已损坏。");
        return SM9_BAD_INPUT;
    case SM9DecodeStatus::Invalid:
    case SM9DecodeStatus::Ok:
        Edit(kInspect)->setPlainText(ToolListing(SM9InspectListing(material, dump, status == SM9DecodeStatus::Ok, error)));
        break;
    }
    if (status != SM9DecodeStatus::Ok) {
        m_detail = Detail(error);
        return SM9_BAD_INPUT;
    }

    if (io.Count(kMasterPublic) > 0) {
        const SM9Bytes given(io.Bytes(kMasterPublic), io.Bytes(kMasterPublic) + io.Count(kMasterPublic));
        SM9Material ppub;
        const SM9Kind expected =
            material.kind == SM9Kind::Msk ? SM9Kind::Unknown : MasterPublicKindFor(material.kind, SM9Kind::Unknown);
        if (SM9ReadObject(given, expected, nullptr, *params, ppub, error, nullptr) != SM9DecodeStatus::Ok) {
            m_detail = UiText::tr("主公钥：") + Detail(error);
            return SM9_BAD_INPUT;
        }
        if (!SM9AttachMasterPublic(material, MasterPublicKindFor(material.kind, ppub.kind), ppub.value, *params,
                                   QT_TRANSLATE_NOOP("quorvane", "主公钥"), error)) {
            m_detail = Detail(error);
            return SM9_BAD_INPUT;
        }
    }

    const SM9Form form = FormAt(m_form->currentIndex());
    QByteArray typed = m_password->text().toUtf8();
    std::string password(typed.begin(), typed.end());
    SecureWipe(typed.data(), static_cast<std::size_t>(typed.size()));
    switch (SM9CheckConversion(material, form, !password.empty(), m_plain->isChecked())) {
    case SM9ConversionCheck::PasswordForPublic:
        m_detail = UiText::tr("只有私钥以口令加密：请清空口令。");
        return SM9_BAD_INPUT;
    case SM9ConversionCheck::PasswordForRaw:
        m_detail = UiText::tr("原始形式无法加密：请选 DER 或 PEM，或清空口令。");
        return SM9_BAD_INPUT;
    case SM9ConversionCheck::PlainPrivatePem:
        m_detail = UiText::tr("私钥的 PEM 以口令加密：请输入口令，或勾选“明文私钥”。");
        return SM9_BAD_INPUT;
    case SM9ConversionCheck::Ok:
        break;
    }
    SM9Bytes bytes;
    std::string pem;
    const bool converted = SM9ConvertObject(material, form, password.empty() ? nullptr : &password, bytes, pem, error);
    SecureWipe(password.data(), password.size());
    if (!converted) {
        m_detail = Detail(error);
        return SM9_BAD_INPUT;
    }

    // The result box shows PEM as its text and the other forms as hexadecimal; it is empty here, so switching
    // keeps nothing.
    SetTextMode(kResult, form == SM9Form::Pem);
    const SM9Bytes out = form == SM9Form::Pem ? SM9Bytes(pem.begin(), pem.end()) : bytes;
    PageIo::Output& result = io.MakeOutput(kResult, static_cast<int>(out.size()));
    std::copy(out.begin(), out.end(), result.buffer.begin());
    m_result =
        form == SM9Form::Der   ? QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()))
        : form == SM9Form::Pem ? QByteArray::fromStdString(pem)
                               : QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()))
                                         .toHex()
                                         .toUpper() +
                                     '\n';
    SecureWipe(pem.data(), pem.size());
    SecureWipe(bytes.data(), bytes.size());
    m_save->setEnabled(true);
    return SM9_OK;
}

QString CSM9ConvertDlg::FailureDetail(int status, const PageIo& io) const {
    return m_detail.isEmpty() ? CSM9PageDlg::FailureDetail(status, io) : m_detail;
}

QStringList CSM9ConvertDlg::CommandOptions() const {
    QStringList words{QStringLiteral("--to"), QString::fromLatin1(kFormNames[std::max(0, m_form->currentIndex())])};
    const QString typeName = m_type->currentData().toString();
    if (!typeName.isEmpty()) {
        words << QStringLiteral("--type") << typeName;
    }
    const QString ppub = Edit(kMasterPublic)->toPlainText().trimmed();
    if (!ppub.isEmpty()) {
        // Ppub-s is the larger point; the PEM labels name it.
        const bool sign = ppub.contains(QStringLiteral("SIGN")) || CheckHexField(ppub).digits.size() > 140;
        const QString value = ppub.contains(QStringLiteral("-----"))
                                  ? QString::fromLatin1(ppub.toUtf8().toHex().toUpper())
                                  : QString::fromLatin1(CheckHexField(ppub).digits);
        words << (sign ? QStringLiteral("--ppubs") : QStringLiteral("--ppube")) << value;
    }
    if (!m_password->text().isEmpty()) {
        // The password itself stays out of the command: sm9 reads it from standard input.
        words << QStringLiteral("--out-pass") << QStringLiteral("stdin");
    } else if (m_plain->isChecked()) {
        words << QStringLiteral("--no-pass");
    }
    return words;
}

bool CSM9ConvertDlg::SaveResult() {
    return !m_result.isEmpty() && SaveBytes(UiText::tr("保存：转换结果"), m_result,
                                            m_result.startsWith("-----BEGIN ") ? QStringLiteral("converted.pem")
                                                                               : QStringLiteral("converted.bin"));
}

} // namespace quorvane
