// The main window: its ten tabs and pages, the two selectors and the settings they write, tab switching,
// the layout from dialog units, the about box, the Enter key and the message box behind the page seam.
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "about_dlg.h"
#include "dialog_units.h"
#include "gui_test_support.h"
#include "quorvane/sm9_api.h"

using namespace guitest;

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tabsAndPages();
    void selectorItems();
    void selectorsWriteSettings_data();
    void selectorsWriteSettings();
    void selectingInCodeLeavesSettings();
    void tabSwitchKeepsText();
    void fixedSizeFromDialogUnits();
    void dialogFontFallsBackToCjk();
    void controlsFromDialogUnits_data();
    void controlsFromDialogUnits();
    void tabOrderIsTemplateOrder();
    void aboutBoxIsModalWithVersion();
    void enterPressesOnlyTheDefaultButton();
    void messageBoxCaptionAndButton();

private:
    std::unique_ptr<CquorvaneDlg> m_window;
};

void MainWindowTest::initTestCase() {
    // Before any window or test touched them.
    QCOMPARE(g_cipherMode, 0);
    QCOMPARE(g_keyExchangeRole, 0);
}

void MainWindowTest::init() {
    // Each test starts as the process does.
    g_cipherMode = 0;
    g_keyExchangeRole = 0;
    m_window = MakeWindow();
}

void MainWindowTest::cleanup() {
    m_window.reset();
}

void MainWindowTest::tabsAndPages() {
    const char* const labels[] = {"生成主密钥", "计算私钥", "加密", "解密",           "签名",
                                  "验证",       "封装",     "解封", "密钥交换预处理", "密钥交换"};
    const char* const classes[] = {"CSM9GenDlg",    "CSM9CalcDlg", "CSM9EncryptDlg", "CSM9DecryptDlg",  "CSM9SignDlg",
                                   "CSM9VerifyDlg", "CSM9WrapDlg", "CSM9UnwrapDlg",  "CSM9KeyExPreDlg", "CSM9KeyExDlg"};
    QTabWidget* tabs = m_window->Tabs();
    QCOMPARE(tabs->count(), CquorvaneDlg::kPageCount);
    for (int i = 0; i < CquorvaneDlg::kPageCount; ++i) {
        QCOMPARE(tabs->tabText(i), QString::fromUtf8(labels[i]));
        QCOMPARE(tabs->widget(i), m_window->Page(i));
        QCOMPARE(QString::fromLatin1(m_window->Page(i)->metaObject()->className()), QString::fromLatin1(classes[i]));
    }
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(m_window->VisiblePage(), 0);
    QVERIFY(m_window->Page(0)->isVisible());
    for (int i = 1; i < CquorvaneDlg::kPageCount; ++i) {
        QVERIFY(!m_window->Page(i)->isVisible());
    }
}

void MainWindowTest::selectorItems() {
    auto* mode = m_window->findChild<QComboBox*>(QStringLiteral("cipherModeCombo"));
    auto* role = m_window->findChild<QComboBox*>(QStringLiteral("keyExchangeRoleCombo"));
    QVERIFY(mode && role);
    QCOMPARE(mode->count(), 2);
    QCOMPARE(mode->itemText(0), QStringLiteral("基于KDF"));
    QCOMPARE(mode->itemText(1), QStringLiteral("结合KDF"));
    QCOMPARE(mode->currentIndex(), 0);
    QCOMPARE(role->count(), 2);
    QCOMPARE(role->itemText(0), QStringLiteral("发起方"));
    QCOMPARE(role->itemText(1), QStringLiteral("响应方"));
    QCOMPARE(role->currentIndex(), 0);
}

void MainWindowTest::selectorsWriteSettings_data() {
    QTest::addColumn<QString>("combo");
    QTest::newRow("cipher mode") << QStringLiteral("cipherModeCombo");
    QTest::newRow("key exchange role") << QStringLiteral("keyExchangeRoleCombo");
}

void MainWindowTest::selectorsWriteSettings() {
    QFETCH(QString, combo);
    auto* box = m_window->findChild<QComboBox*>(combo);
    QVERIFY(box);
    const bool isMode = combo == QStringLiteral("cipherModeCombo");
    int& setting = isMode ? g_cipherMode : g_keyExchangeRole;
    int& other = isMode ? g_keyExchangeRole : g_cipherMode;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(setting, 1);
    QCOMPARE(other, 0);
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(setting, 0);
}

void MainWindowTest::selectingInCodeLeavesSettings() {
    // As with the dialog platform, a selection made by the program is no user's choice.
    m_window->findChild<QComboBox*>(QStringLiteral("cipherModeCombo"))->setCurrentIndex(1);
    m_window->findChild<QComboBox*>(QStringLiteral("keyExchangeRoleCombo"))->setCurrentIndex(1);
    QCOMPARE(g_cipherMode, 0);
    QCOMPARE(g_keyExchangeRole, 0);
}

void MainWindowTest::tabSwitchKeepsText() {
    CSM9PageDlg* encrypt = OpenPage(*m_window, 2);
    SetText(encrypt, "plaintextEdit", QStringLiteral("0102"));
    SetText(encrypt, "userIdEdit", QStringLiteral("416C696365"));
    CSM9PageDlg* keyEx = OpenPage(*m_window, 9);
    SetText(keyEx, "keyLengthEdit", QStringLiteral("16"));
    QCOMPARE(m_window->VisiblePage(), 9);
    QVERIFY(keyEx->isVisible());
    QVERIFY(!encrypt->isVisible());
    OpenPage(*m_window, 2);
    QCOMPARE(m_window->VisiblePage(), 2);
    QVERIFY(encrypt->isVisible());
    QVERIFY(!keyEx->isVisible());
    QCOMPARE(Text(encrypt, "plaintextEdit"), QStringLiteral("0102"));
    QCOMPARE(Text(encrypt, "userIdEdit"), QStringLiteral("416C696365"));
    QCOMPARE(Text(keyEx, "keyLengthEdit"), QStringLiteral("16"));
}

void MainWindowTest::fixedSizeFromDialogUnits() {
    const DialogUnits units(m_window->font());
    QVERIFY(units.BaseX() > 0 && units.BaseY() > 0);
    const QSize expected = units.ToPixels(379, 333);
    QCOMPARE(m_window->minimumSize(), expected);
    QCOMPARE(m_window->maximumSize(), expected);
    QCOMPARE(m_window->size(), expected);
}

void MainWindowTest::dialogFontFallsBackToCjk() {
    const QStringList families = m_window->font().families();
    QVERIFY2(families.size() > 1, qPrintable(families.join(", ")));
    // One of the fallbacks is an installed font with Simplified Chinese glyphs.
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    bool found = false;
    for (const QString& family : families) {
        found = found || chinese.contains(family);
    }
    QVERIFY2(found, qPrintable(families.join(", ")));
}

void MainWindowTest::controlsFromDialogUnits_data() {
    QTest::addColumn<int>("page"); // -1: the main window itself
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("dialogUnits");
    QTest::newRow("tab control") << -1 << "pageTabs" << QRect(7, 0, 365, 286);
    QTest::newRow("about entry") << -1 << "aboutButton" << QRect(282, 294, 90, 14);
    QTest::newRow("gen: master private key") << 0 << "masterPrivateKeyEdit" << QRect(7, 19, 340, 28);
    QTest::newRow("gen: G2 group") << 0 << "masterPublicKeyG2Group" << QRect(8, 112, 340, 51);
    QTest::newRow("gen: confirm") << 0 << "confirmButton" << QRect(298, 179, 50, 14);
    QTest::newRow("calc: hid03 key") << 1 << "encryptKeyEdit" << QRect(7, 209, 341, 25);
    QTest::newRow("encrypt: ciphertext") << 2 << "ciphertextEdit" << QRect(7, 181, 341, 37);
    QTest::newRow("decrypt: confirm") << 3 << "confirmButton" << QRect(299, 253, 50, 14);
    QTest::newRow("sign: message group") << 4 << "messageGroup" << QRect(7, 111, 342, 46);
    QTest::newRow("verify: identity") << 5 << "userIdEdit" << QRect(7, 74, 341, 30);
    QTest::newRow("wrap: encapsulation") << 6 << "encapsulationEdit" << QRect(7, 128, 341, 30);
    QTest::newRow("unwrap: encapsulation group") << 7 << "encapsulationGroup" << QRect(8, 155, 341, 44);
    QTest::newRow("kx-pre: R") << 8 << "ephemeralPointEdit" << QRect(7, 174, 341, 22);
    QTest::newRow("kx: RB") << 9 << "rbEdit" << QRect(180, 132, 169, 22);
    QTest::newRow("kx: key length group") << 9 << "keyLengthGroup" << QRect(180, 10, 169, 37);
}

void MainWindowTest::controlsFromDialogUnits() {
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(QRect, dialogUnits);
    const QWidget* parent = page < 0 ? static_cast<QWidget*>(m_window.get()) : m_window->Page(page);
    const auto* widget = parent->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    const DialogUnits units(parent->font());
    const QRect expected =
        units.ToPixels(DlgRect{dialogUnits.x(), dialogUnits.y(), dialogUnits.width(), dialogUnits.height()});
    QCOMPARE(widget->geometry(), expected);
}

void MainWindowTest::tabOrderIsTemplateOrder() {
    // The key exchange page lists its boxes out of screen order; Tab follows the template.
    CSM9PageDlg* page = OpenPage(*m_window, 9);
    const QStringList expected = {"raEdit",
                                  "ephemeralSecretEdit",
                                  "idaEdit",
                                  "confirmButton",
                                  "masterPublicKeyEdit",
                                  "idbEdit",
                                  "exchangeKeyEdit",
                                  "rbEdit",
                                  "firstConfirmationEdit",
                                  "agreedKeyEdit",
                                  "secondConfirmationEdit",
                                  "keyLengthEdit"};
    QStringList chain;
    QWidget* w = page->findChild<QWidget*>(expected.front());
    for (int guard = 0; w != nullptr && guard < 200 && chain.size() < expected.size(); ++guard) {
        if (w->parentWidget() == page && (w->focusPolicy() & Qt::TabFocus)) {
            chain << w->objectName();
        }
        w = w->nextInFocusChain();
    }
    QCOMPARE(chain, expected);
}

void MainWindowTest::aboutBoxIsModalWithVersion() {
    // The box is read and closed from inside its modal run; the checks follow once it has returned.
    bool seen = false;
    bool modal = false;
    bool blocksMain = false;
    QString title;
    QString version;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        seen = true;
        modal = box->isModal();
        blocksMain = QApplication::activeModalWidget() != m_window.get();
        title = box->windowTitle();
        version = box->findChild<QLabel*>(QStringLiteral("aboutVersion"))->text();
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    auto* about = m_window->findChild<QPushButton*>(QStringLiteral("aboutButton"));
    QCOMPARE(about->text(), QStringLiteral("&About quorvane..."));
    QTest::mouseClick(about, Qt::LeftButton);
    QVERIFY(seen);
    QVERIFY(modal);
    QVERIFY(blocksMain);
    QCOMPARE(title, QStringLiteral("About quorvane"));
    QVERIFY2(version.contains(QStringLiteral("1.0.1.2")), qPrintable(version));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void MainWindowTest::enterPressesOnlyTheDefaultButton() {
    MessageRecorder messages;
    // Calc page: the confirm button is a plain one, so Enter does nothing and adds no line break.
    CSM9PageDlg* calc = OpenPage(*m_window, 1);
    QPlainTextEdit* id = calc->findChild<QPlainTextEdit*>(QStringLiteral("userIdEdit"));
    id->setFocus();
    QTest::keyClicks(id, QStringLiteral("4142"));
    QTest::keyClick(id, Qt::Key_Return);
    QTest::keyClick(id, Qt::Key_Enter);
    QCOMPARE(id->toPlainText(), QStringLiteral("4142"));
    QVERIFY(messages.Messages().isEmpty());

    // Gen page: its confirm button is the default one, and Enter in a box presses it.
    CSM9PageDlg* gen = OpenPage(*m_window, 0);
    QPlainTextEdit* msk = gen->findChild<QPlainTextEdit*>(QStringLiteral("masterPrivateKeyEdit"));
    msk->setFocus();
    QTest::keyClick(msk, Qt::Key_Return);
    QCOMPARE(messages.TakeOne(), QStringLiteral("生成主密钥成功！"));
    QCOMPARE(msk->toPlainText().size(), 64);
    QVERIFY(!msk->toPlainText().contains(QLatin1Char('\n')));
}

void MainWindowTest::messageBoxCaptionAndButton() {
    // Without a hook the message is a modal box: application name as caption, one OK button, no icon.
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Warning;
    QList<QMessageBox::StandardButton> buttons;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        seen = true;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            buttons << box->standardButton(button);
        }
        box->buttons().front()->click();
    });
    Confirm(OpenPage(*m_window, 1)); // an empty master private key
    QVERIFY(seen);
    QCOMPARE(title, QApplication::applicationName());
    QCOMPARE(text, QStringLiteral("未设置主私钥！"));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
