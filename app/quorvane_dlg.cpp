#include "quorvane_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "about_dlg.h"
#include "app_icon.h"
#include "dialog_units.h"
#include "key_pages.h"
#include "keyex_pages.h"
#include "message_pages.h"
#include "quorvane/sm9_api.h"

namespace {

const char* const kTabLabels[CquorvaneDlg::kPageCount] = {
    "生成主密钥", "计算私钥", "加密", "解密", "签名", "验证", "封装", "解封", "密钥交换预处理", "密钥交换",
};

CSM9PageDlg* CreatePage(int index, QWidget* parent) {
    switch (index) {
    case 0:
        return new CSM9GenDlg(parent);
    case 1:
        return new CSM9CalcDlg(parent);
    case 2:
        return new CSM9EncryptDlg(parent);
    case 3:
        return new CSM9DecryptDlg(parent);
    case 4:
        return new CSM9SignDlg(parent);
    case 5:
        return new CSM9VerifyDlg(parent);
    case 6:
        return new CSM9WrapDlg(parent);
    case 7:
        return new CSM9UnwrapDlg(parent);
    case 8:
        return new CSM9KeyExPreDlg(parent);
    default:
        return new CSM9KeyExDlg(parent);
    }
}

// A closed drop-down list at the top of its template rectangle, as tall as the style draws one; the
// template's height counts the open list.
QRect ComboRect(const DialogUnits& units, const DlgRect& r, const QComboBox& combo) {
    QRect rect = units.ToPixels(r);
    rect.setHeight(combo.sizeHint().height());
    return rect;
}

} // namespace

CquorvaneDlg::CquorvaneDlg() : QDialog(nullptr), m_icon(AppIcon()) {
    setObjectName(QStringLiteral("mainWindow"));
    // A window with caption, system menu and close box, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("quorvane"));
    OnInitDialog();
}

void CquorvaneDlg::OnInitDialog() {
    setFont(DialogFont());
    const DialogUnits units(font());
    setFixedSize(units.ToPixels(379, 333));
    setWindowIcon(m_icon);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pageTabs"));
    m_tabs->setGeometry(units.ToPixels(DlgRect{7, 0, 365, 286}));
    m_tabs->setUsesScrollButtons(true);
    for (int i = 0; i < kPageCount; ++i) {
        m_pages[static_cast<std::size_t>(i)] = CreatePage(i, m_tabs);
        m_tabs->addTab(m_pages[static_cast<std::size_t>(i)], QString::fromUtf8(kTabLabels[i]));
    }

    auto* modeLabel = new QLabel(QStringLiteral("加密模式"), this);
    modeLabel->setGeometry(units.ToPixels(DlgRect{18, 298, 33, 8}));
    m_cipherMode = new QComboBox(this);
    m_cipherMode->setObjectName(QStringLiteral("cipherModeCombo"));
    m_cipherMode->insertItem(0, QStringLiteral("基于KDF"));
    m_cipherMode->insertItem(1, QStringLiteral("结合KDF"));
    m_cipherMode->setCurrentIndex(0);
    m_cipherMode->setGeometry(ComboRect(units, DlgRect{56, 295, 48, 112}, *m_cipherMode));
    modeLabel->setBuddy(m_cipherMode);

    auto* roleLabel = new QLabel(QStringLiteral("密钥交换"), this);
    roleLabel->setGeometry(units.ToPixels(DlgRect{115, 297, 33, 8}));
    m_keyExchangeRole = new QComboBox(this);
    m_keyExchangeRole->setObjectName(QStringLiteral("keyExchangeRoleCombo"));
    m_keyExchangeRole->insertItem(0, QStringLiteral("发起方"));
    m_keyExchangeRole->insertItem(1, QStringLiteral("响应方"));
    m_keyExchangeRole->setCurrentIndex(0);
    m_keyExchangeRole->setGeometry(ComboRect(units, DlgRect{153, 294, 48, 112}, *m_keyExchangeRole));
    roleLabel->setBuddy(m_keyExchangeRole);

    // The about entry: there is no window system menu to extend, so it is a button at the end of the
    // selector row.
    m_about = new QPushButton(QStringLiteral("&About quorvane..."), this);
    m_about->setObjectName(QStringLiteral("aboutButton"));
    m_about->setAutoDefault(false);
    m_about->setGeometry(units.ToPixels(DlgRect{282, 294, 90, 14}));

    // Only a user's choice changes a setting (activated, not currentIndexChanged): the start selections
    // match the settings' start value 0.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CquorvaneDlg::OnSelChangeTab);
    connect(m_cipherMode, &QComboBox::activated, this, &CquorvaneDlg::OnSelChangeCipherMode);
    connect(m_keyExchangeRole, &QComboBox::activated, this, &CquorvaneDlg::OnSelChangeKeyExchangeRole);
    connect(m_about, &QPushButton::clicked, this, &CquorvaneDlg::OnAbout);

    m_tabs->setCurrentIndex(0);
    m_visiblePage = 0;
}

void CquorvaneDlg::OnSelChangeTab(int index) {
    m_visiblePage = index;
}

void CquorvaneDlg::OnSelChangeCipherMode(int index) {
    g_cipherMode = index == 1 ? 1 : 0;
}

void CquorvaneDlg::OnSelChangeKeyExchangeRole(int index) {
    g_keyExchangeRole = index == 1 ? 1 : 0;
}

void CquorvaneDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}
