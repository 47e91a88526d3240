// SPDX-License-Identifier: Apache-2.0
// The main window: its ten tabs and pages, the two selectors and the settings they write, tab switching,
// the layout from dialog units and the page rectangle, growing the window, the about box, the Enter key, the
// message box behind the page seam; Escape, the question before closing, the wheel over the selectors, the
// trace panel, the self-test, Qt's translations, the missing display and the offset of a second window.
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

#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QGroupBox>
#include <QSettings>
#include <QSplitter>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeWidget>
#include <QWheelEvent>

#include <cstdlib>
#include <memory>

#include "about_dlg.h"
#include "quorvane/sm9_version.h"
#include "desktop_session.h"
#include "dialog_units.h"
#include "gui_test_support.h"
#include "quorvane/sm9_api.h"
#include "selftest_dlg.h"
#include "toolsupport/selftest.h"
#include "trace_log.h"

using namespace quorvane;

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
    void defaultSizeFromDialogUnits();
    void pageRectangleInsideTheTabFrame_data();
    void pageRectangleInsideTheTabFrame();
    void dialogFontFallsBackToCjk();
    void controlsFromDialogUnits_data();
    void controlsFromDialogUnits();
    void boxesShareTheirCaptionsEdges_data();
    void boxesShareTheirCaptionsEdges();

    void aboutBoxIsModalWithVersion();
    void enterIsALineBreakInMultiLineBoxes();
    void messageBoxCaptionAndButton();
    void messageBoxShowsTheDetail();
    void escapeDoesNotClose();
    void closingAsksOnceWhenFilled_data();
    void closingAsksOnceWhenFilled();
    void wheelDoesNotChangeAClosedSelector();
    void settingsShownOnThePages();
    void roleChosenOnThePage();
    void tracePanelHiddenByDefaultAndRemembered();
    void tracePanelAddsItsHeight();
    void selfTestListsEveryCheck();
    void selfTestFromTheWindow();
    void translationsFollowTheLanguage_data();
    void translationsFollowTheLanguage();
    void missingDisplayIsNamed_data();
    void missingDisplayIsNamed();
    void missingDisplayEndsTheProgramWithOneLine();
    void secondInstanceOpensOffset();

private:
    // Owns the window and, through it, the pages and widgets that the tests look up. Their
    // pointers die with it, so none may be used after a reset or after a new window is assigned.
    std::unique_ptr<CquorvaneDlg> m_window;
};

// init assigns both globals before each test, so the values they have at program start can be seen
// only here.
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

// Without this the old window would live until the assignment in init, where MakeWindow runs
// first, and two windows would exist for a moment.
void MainWindowTest::cleanup() {
    m_window.reset();
}

void MainWindowTest::tabsAndPages() {
    // The position in both arrays is the page number used throughout the tests, such as 2 for
    // encryption and 9 for key exchange. The loop below reads both up to kPageCount, so a new or
    // moved page needs its entry at the same place in each.
    const char* const labels[] = {"生成主密钥", "计算私钥", "加密",           "解密",     "签名",    "验证",
                                  "封装",       "解封",     "密钥交换预处理", "密钥交换", "格式转换"};
    const char* const classes[] = {"CSM9GenDlg",    "CSM9CalcDlg",     "CSM9EncryptDlg", "CSM9DecryptDlg",
                                   "CSM9SignDlg",   "CSM9VerifyDlg",   "CSM9WrapDlg",    "CSM9UnwrapDlg",
                                   "CSM9KeyExPreDlg", "CSM9KeyExDlg",  "CSM9ConvertDlg"};
    QTabWidget* tabs = m_window->Tabs();
    QCOMPARE(tabs->count(), CquorvaneDlg::kPageCount);
    for (int i = 0; i < CquorvaneDlg::kPageCount; ++i) {
        QCOMPARE(tabs->tabText(i), QString::fromUtf8(labels[i]));
        // Tests reach a page by its number and by its tab, so both ways must lead to the same
        // object.
        QCOMPARE(tabs->widget(i), m_window->Page(i));
        // The pages keep their class names inside the project's namespace.
        QCOMPARE(QString::fromLatin1(m_window->Page(i)->metaObject()->className()),
                 QStringLiteral("quorvane::") + QString::fromLatin1(classes[i]));
    }
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(m_window->VisiblePage(), 0);
    QVERIFY(m_window->Page(0)->isVisible());
    for (int i = 1; i < CquorvaneDlg::kPageCount; ++i) {
        QVERIFY(!m_window->Page(i)->isVisible());
    }
}

// The order counts as much as the texts: the index of an entry is the value stored in the setting,
// so swapping two entries would swap the meaning of 0 and 1.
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
    // The two references let one body serve both rows. In the cipher mode row a change is expected
    // in g_cipherMode and none in g_keyExchangeRole; in the other row it is the reverse.
    const bool isMode = combo == QStringLiteral("cipherModeCombo");
    int& setting = isMode ? g_cipherMode : g_keyExchangeRole;
    int& other = isMode ? g_keyExchangeRole : g_cipherMode;
    box->setFocus();
    // Real key presses are needed, since QComboBox emits activated for a choice made by the user
    // but not for setCurrentIndex. Down takes the closed box from entry 0 to entry 1.
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(setting, 1);
    QCOMPARE(other, 0);
    // Going back shows that the setting follows later choices too, not just the first one.
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(setting, 0);
}

void MainWindowTest::selectingInCodeLeavesSettings() {
    // As with the dialog platform, a selection made by the program is no user's choice.
    m_window->findChild<QComboBox*>(QStringLiteral("cipherModeCombo"))->setCurrentIndex(1);
    m_window->findChild<QComboBox*>(QStringLiteral("keyExchangeRoleCombo"))->setCurrentIndex(1);
    // The boxes now show entry 1 while the settings still hold 0, so code that means to change a
    // setting has to write the global as well.
    QCOMPARE(g_cipherMode, 0);
    QCOMPARE(g_keyExchangeRole, 0);
}

// Switching tabs hides a page and keeps the object, so both page pointers stay valid and typed
// text is not lost.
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
    // Read while page 9 is hidden: the text stays in the box itself and does not depend on the
    // page being in front.
    QCOMPARE(Text(keyEx, "keyLengthEdit"), QStringLiteral("16"));
}

void MainWindowTest::defaultSizeFromDialogUnits() {
    const DialogUnits units(m_window->font());
    QVERIFY(units.BaseX() > 0 && units.BaseY() > 0);
    const QSize expected = units.ToPixels(379, 333);
    QCOMPARE(m_window->DefaultSize(), expected);
    QCOMPARE(m_window->size(), expected);
    // It opens at its template size where the screen has room; it can be made larger, and lower down to a
    // selector row and a scrolling page, never narrower.
    QCOMPARE(m_window->minimumWidth(), expected.width());
    QVERIFY(m_window->minimumHeight() < expected.height() / 2 + expected.height() / 4);
    QVERIFY(m_window->maximumSize().width() > expected.width());
    QVERIFY(m_window->maximumSize().height() > expected.height());
}

void MainWindowTest::pageRectangleInsideTheTabFrame_data() {
    QTest::addColumn<int>("page");
    // One row per page, so that a failure names its page and the others are still checked.
    for (int i = 0; i < CquorvaneDlg::kPageCount; ++i) {
        QTest::addRow("page %d", i) << i;
    }
}

// The page rectangle is the tab control's area below its tabs, 8 pixels in from the left, right and bottom
// edges; the controls stand at their template positions inside it.
void MainWindowTest::pageRectangleInsideTheTabFrame() {
    QFETCH(int, page);
    CSM9PageDlg* p = OpenPage(*m_window, page);
    QTabWidget* tabs = m_window->Tabs();
    // The page rectangle is the scrolling area; what it shows (pageArea) is as wide, or a scroll bar
    // narrower where the page scrolls, and at least as tall.
    const auto* area = p->findChild<QWidget*>(QStringLiteral("pageScroll"));
    const auto* canvas = p->findChild<QWidget*>(QStringLiteral("pageArea"));
    QVERIFY(area && canvas);
    const QRect inTabs(area->mapTo(tabs, QPoint(0, 0)), area->size());
    QCOMPARE(inTabs.left(), 8);
    QCOMPARE(tabs->width() - 1 - inTabs.right(), 8);
    QCOMPARE(tabs->height() - 1 - inTabs.bottom(), 8);
    QVERIFY2(inTabs.top() >= tabs->tabBar()->geometry().bottom(), "below the tabs");
    QCOMPARE(inTabs, CSM9PageDlg::PageRect(*tabs, tabs->size()));
    QVERIFY(canvas->height() >= inTabs.height());
    QVERIFY(canvas->height() > p->ConfirmButton()->geometry().bottom());
    QVERIFY(canvas->width() <= inTabs.width());
}

void MainWindowTest::dialogFontFallsBackToCjk() {
    const QStringList families = m_window->font().families();
    // The first family is the dialog font itself, so a list of one would hold no fallback.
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
    // Where a box needs more lines for its whole value than the template gives (a 128-byte key in a box of
    // three lines, the key exchange page's half-width boxes), the rows below it move down and the page may
    // scroll, a scroll bar narrower: tst_layout_fit checks those pages. These controls lie above any such
    // box, on pages that do not scroll at the default size.
    QTest::newRow("encrypt: identity") << 2 << "userIdEdit" << QRect(7, 77, 341, 25);
    QTest::newRow("encrypt: ciphertext") << 2 << "ciphertextEdit" << QRect(7, 181, 341, 37);
    QTest::newRow("encrypt: confirm") << 2 << "confirmButton" << QRect(298, 234, 50, 14);
    QTest::newRow("wrap: encapsulation") << 6 << "encapsulationEdit" << QRect(7, 128, 341, 30);
    QTest::newRow("wrap: key group") << 6 << "keyGroup" << QRect(7, 169, 341, 59);
    QTest::newRow("kx-pre: R") << 8 << "ephemeralPointEdit" << QRect(7, 174, 341, 22);
    QTest::newRow("kx-pre: peer group") << 8 << "peerIdGroup" << QRect(7, 60, 341, 45);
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
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) {
        // A value box keeps its place and width; its height is the nearest whole number of lines, so it
        // differs from the template by less than one line.
        QCOMPARE(widget->pos(), expected.topLeft());
        QCOMPARE(widget->width(), expected.width());
        const int line = QFontMetrics(edit->font()).lineSpacing();
        QVERIFY2(std::abs(widget->height() - expected.height()) < line,
                 qPrintable(QStringLiteral("%1 against %2").arg(widget->height()).arg(expected.height())));
        return;
    }
    // The tab control's place in the window (it lies in a splitter); a page's controls in the page rectangle.
    QCOMPARE(page < 0 ? QRect(widget->mapTo(parent, QPoint(0, 0)), widget->size()) : widget->geometry(), expected);
}

void MainWindowTest::boxesShareTheirCaptionsEdges_data() {
    QTest::addColumn<int>("page");
    for (int i = 0; i < CquorvaneDlg::kPageCount; ++i) {
        QTest::addRow("page %d", i) << i;
    }
}

// No step between a caption and its box: both start and end at the same pixel.
void MainWindowTest::boxesShareTheirCaptionsEdges() {
    QFETCH(int, page);
    CSM9PageDlg* p = OpenPage(*m_window, page);
    int checked = 0;
    for (const QGroupBox* group : p->findChildren<QGroupBox*>()) {
        for (const QPlainTextEdit* edit : p->findChildren<QPlainTextEdit*>()) {
            if (edit->accessibleName() != group->title() || edit->parentWidget() != group->parentWidget()) {
                continue;
            }
            QCOMPARE(edit->geometry().left(), group->geometry().left());
            QCOMPARE(edit->geometry().right(), group->geometry().right());
            ++checked;
        }
    }
    QVERIFY(checked > 0);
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
    QCOMPARE(version, QStringLiteral("quorvane, Version " QUORVANE_VERSION));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void MainWindowTest::enterIsALineBreakInMultiLineBoxes() {
    MessageRecorder messages;
    // Calc page: Enter in the identity box adds nothing (an identity has no line breaks) and moves the focus
    // on; it runs nothing, and the keys already shown do not become another identity's.
    QApplication::setActiveWindow(m_window.get());
    CSM9PageDlg* calc = OpenPage(*m_window, 1);
    QPlainTextEdit* id = calc->findChild<QPlainTextEdit*>(QStringLiteral("userIdEdit"));
    id->setFocus();
    QTest::keyClicks(id, QStringLiteral("4142"));
    QTest::keyClick(id, Qt::Key_Return);
    QCOMPARE(id->toPlainText(), QStringLiteral("4142"));
    QVERIFY(!id->hasFocus());
    id->setFocus();
    QTest::keyClick(id, Qt::Key_Enter);
    QCOMPARE(id->toPlainText(), QStringLiteral("4142"));
    QVERIFY(messages.Messages().isEmpty());

    // A message box takes line breaks as any multi-line box does.
    CSM9PageDlg* encrypt = OpenPage(*m_window, 2);
    QPlainTextEdit* message = encrypt->findChild<QPlainTextEdit*>(QStringLiteral("plaintextEdit"));
    message->setFocus();
    QTest::keyClicks(message, QStringLiteral("4142"));
    QTest::keyClick(message, Qt::Key_Return);
    QTest::keyClicks(message, QStringLiteral("43"));
    QTest::keyClick(message, Qt::Key_Enter);
    QCOMPARE(message->toPlainText(), QStringLiteral("4142\n43\n"));
    QVERIFY(messages.Messages().isEmpty());
    OpenPage(*m_window, 1);

    // Ctrl+Enter runs the page from any box.
    QApplication::setActiveWindow(m_window.get());
    id->setFocus();
    QTest::keyClick(id, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(messages.TakeOne(), QStringLiteral("未设置主私钥！"));
    QCOMPARE(id->toPlainText(), QStringLiteral("4142"));

    // Gen page: the master private key box shows one line; there Enter presses the default button.
    CSM9PageDlg* gen = OpenPage(*m_window, 0);
    QPlainTextEdit* msk = gen->findChild<QPlainTextEdit*>(QStringLiteral("masterPrivateKeyEdit"));
    msk->setFocus();
    QTest::keyClick(msk, Qt::Key_Return);
    QCOMPARE(messages.TakeOne(), QStringLiteral("生成主密钥成功！"));
    QCOMPARE(msk->toPlainText().size(), 64);
    QVERIFY(!msk->toPlainText().contains(QLatin1Char('\n')));

    // A multi-line box on the gen page takes Enter as a line break and does not press the button.
    QPlainTextEdit* g1 = gen->findChild<QPlainTextEdit*>(QStringLiteral("masterPublicKeyG1Edit"));
    g1->setFocus();
    g1->moveCursor(QTextCursor::End);
    QTest::keyClick(g1, Qt::Key_Return);
    QVERIFY(messages.Messages().isEmpty());
    QVERIFY(g1->toPlainText().endsWith(QLatin1Char('\n')));
}

void MainWindowTest::messageBoxCaptionAndButton() {
    // Without a hook the message is a modal box: application name as caption, one OK button, no icon.
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int width = 0;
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
        width = box->width();
        for (QAbstractButton* button : box->buttons()) {
            buttons << box->standardButton(button);
        }
        box->buttons().front()->click();
    });
    Confirm(OpenPage(*m_window, 1)); // an empty master private key
    QVERIFY(seen);
    QCOMPARE(title, QApplication::applicationName());
    QCOMPARE(text, QStringLiteral("未设置主私钥！"));
    // A refused input has the warning icon, and the box is wide enough for its caption.
    QCOMPARE(icon, QMessageBox::Warning);
    // (the caption with room for a window frame's three buttons beside it).
    const QFontMetrics metrics(QApplication::font());
    QVERIFY2(width >= metrics.horizontalAdvance(title) + 6 * metrics.height(), qPrintable(QString::number(width)));
    QCOMPARE(buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

void MainWindowTest::messageBoxShowsTheDetail() {
    // The message is the page's own; the second line says what was expected and what was found.
    QString text;
    QString detail;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        text = box->text();
        detail = box->informativeText();
        box->buttons().front()->click();
    });
    CSM9PageDlg* calc = OpenPage(*m_window, 1);
    // 31 times AB makes 62 digits. The count is even and the digits are valid hex, so the length
    // is the one thing wrong and the detail must give both numbers, 64 and 62.
    SetText(calc, "masterPrivateKeyEdit", QStringLiteral("AB").repeated(31));
    Confirm(calc);
    QCOMPARE(text, QStringLiteral("主私钥格式错误！"));
    QCOMPARE(detail, QStringLiteral("应为 64 个十六进制数字（32 字节），实有 62 个。"));
}

void MainWindowTest::escapeDoesNotClose() {
    // The standing answer is yes, so a close started by Escape would go through and hide the
    // window. The filled identity box makes sure that closing would have something to ask about.
    QuestionAnswer answer(true);
    CSM9PageDlg* calc = OpenPage(*m_window, 1);
    SetText(calc, "userIdEdit", QStringLiteral("416C696365"));
    QPlainTextEdit* id = calc->Edit(1003);
    id->setFocus();
    // The key goes once to the focused box and once to the window itself, because a key that the
    // box handles may never reach the dialog.
    QTest::keyClick(id, Qt::Key_Escape);
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->result(), 0);
    QCOMPARE(answer.Asked(), 0);
    QCOMPARE(Text(calc, "userIdEdit"), QStringLiteral("416C696365"));
}

void MainWindowTest::closingAsksOnceWhenFilled_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("closed");
    // The last three columns are the user's reply if asked, how often the question must come, and
    // whether the window closes. Rows that expect no question carry the reply false, so a question
    // asked there by mistake would also keep the window open.
    QTest::newRow("all empty: no question") << 0 << ""
                                            << "" << false << 0 << true;
    QTest::newRow("only spaces: no question") << 2 << "plaintextEdit"
                                              << " \n " << false << 0 << true;
    QTest::newRow("a key, the user closes") << 0 << "masterPrivateKeyEdit"
                                            << "01" << true << 1 << true;
    QTest::newRow("a key, the user stays") << 0 << "masterPrivateKeyEdit"
                                           << "01" << false << 1 << false;
    // The body does not open the page it fills, so here the text sits on a hidden page and must
    // still bring up the question.
    QTest::newRow("the last page, the user stays") << 9 << "keyLengthEdit"
                                                   << "16" << false << 1 << false;
}

void MainWindowTest::closingAsksOnceWhenFilled() {
    QFETCH(int, page);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(bool, answer);
    QFETCH(int, questions);
    QFETCH(bool, closed);
    QuestionAnswer question(answer);
    if (!edit.isEmpty()) {
        SetText(m_window->Page(page), edit.toLatin1().constData(), text);
    }
    // close() returns whether the window accepted the event, so a user who stays makes it false.
    QCOMPARE(m_window->close(), closed);
    QCOMPARE(question.Asked(), questions);
    QCOMPARE(m_window->isVisible(), !closed);
    // The text must survive either outcome. A closed window is only hidden, since m_window still
    // owns it, and its boxes can be read.
    if (!edit.isEmpty()) {
        QCOMPARE(Text(m_window->Page(page), edit.toLatin1().constData()), text);
    }
}

void MainWindowTest::wheelDoesNotChangeAClosedSelector() {
    const auto wheel = [](QWidget* target) {
        // An angle delta of 120 is one notch of a common wheel, 15 degrees counted in eighths; the
        // minus sign turns it towards the user, which means down the list.
        QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    // The same event moves a plain drop-down list on by one item.
    QComboBox plain;
    plain.addItems({QStringLiteral("a"), QStringLiteral("b")});
    // This is the control: if the event moved no drop-down list at all, the checks on the window's
    // own selectors would pass without showing anything.
    wheel(&plain);
    QCOMPARE(plain.currentIndex(), 1);

    auto* mode = m_window->findChild<QComboBox*>(QStringLiteral("cipherModeCombo"));
    auto* role = m_window->findChild<QComboBox*>(QStringLiteral("keyExchangeRoleCombo"));
    auto* pageRole = m_window->Page(9)->findChild<QComboBox*>(QStringLiteral("roleSelector"));
    QVERIFY(mode && role && pageRole);
    OpenPage(*m_window, 9);
    // All three stand on entry 0, from which a downward notch would lead to entry 1, so a selector
    // that reacts is sure to show it.
    for (QComboBox* combo : {mode, role, pageRole}) {
        wheel(combo);
        QCOMPARE(combo->currentIndex(), 0);
    }
    QCOMPARE(g_cipherMode, 0);
    QCOMPARE(g_keyExchangeRole, 0);
}

void MainWindowTest::settingsShownOnThePages() {
    auto* encryptMode = m_window->Page(2)->findChild<QLabel*>(QStringLiteral("cipherModeLabel"));
    auto* decryptMode = m_window->Page(3)->findChild<QLabel*>(QStringLiteral("cipherModeLabel"));
    auto* pageRole = m_window->Page(9)->findChild<QComboBox*>(QStringLiteral("roleSelector"));
    auto* roleLabel = m_window->Page(9)->findChild<QLabel*>(QStringLiteral("roleLabel"));
    QVERIFY(encryptMode && decryptMode && pageRole && roleLabel);
    QVERIFY(encryptMode->text().contains(QStringLiteral("基于KDF")));
    QVERIFY(roleLabel->text().contains(QStringLiteral("SKA")));
    // The body never switches tabs, so the labels and the page's role selector have to follow the
    // window's selectors while their pages are hidden.
    ChooseCipherMode(*m_window, 1);
    // Role 1 is the second entry, the responder; with it the label on the key exchange page
    // changes from SKA to SKB.
    ChooseKeyExchangeRole(*m_window, 1);
    QVERIFY2(encryptMode->text().contains(QStringLiteral("结合KDF")), qPrintable(encryptMode->text()));
    QVERIFY2(decryptMode->text().contains(QStringLiteral("结合KDF")), qPrintable(decryptMode->text()));
    QCOMPARE(pageRole->currentIndex(), 1);
    QVERIFY2(roleLabel->text().contains(QStringLiteral("SKB")), qPrintable(roleLabel->text()));
    // The pages that do not use a setting show none.
    QVERIFY(m_window->Page(4)->findChild<QLabel*>(QStringLiteral("cipherModeLabel")) == nullptr);
    QVERIFY(m_window->Page(8)->findChild<QComboBox*>(QStringLiteral("roleSelector")) == nullptr);
}

// The page's selector and the window's are two views of one setting. A choice on the page must
// write g_keyExchangeRole and move the window's selector; settingsShownOnThePages covers the other
// direction.
void MainWindowTest::roleChosenOnThePage() {
    CSM9PageDlg* page = OpenPage(*m_window, 9);
    auto* pageRole = page->findChild<QComboBox*>(QStringLiteral("roleSelector"));
    auto* role = m_window->findChild<QComboBox*>(QStringLiteral("keyExchangeRoleCombo"));
    pageRole->setFocus();
    QTest::keyClick(pageRole, Qt::Key_Down);
    QCOMPARE(g_keyExchangeRole, 1);
    QCOMPARE(role->currentIndex(), 1);
    QTest::keyClick(pageRole, Qt::Key_Up);
    QCOMPARE(g_keyExchangeRole, 0);
    QCOMPARE(role->currentIndex(), 0);
}

void MainWindowTest::tracePanelHiddenByDefaultAndRemembered() {
    // The window goes first, so that anything it might store on its way out is cleared as well.
    // The next window then starts with no remembered choice.
    m_window.reset();
    QSettings(QStringLiteral("quorvane"), QStringLiteral("quorvane")).clear();
    m_window = MakeWindow();
    auto* panel = m_window->findChild<QWidget*>(QStringLiteral("tracePanel"));
    auto* toggle = m_window->findChild<QPushButton*>(QStringLiteral("traceToggle"));
    QVERIFY(panel && toggle);
    QVERIFY(!panel->isVisible());
    QVERIFY(!toggle->isChecked());
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(panel->isVisible());

    // MakeWindow runs before the assignment destroys the old window, so the new one can know the
    // choice only if it was stored at the click and not at closing.
    m_window = MakeWindow();
    QVERIFY(m_window->TracePanelVisible());
    QVERIFY(m_window->findChild<QWidget*>(QStringLiteral("tracePanel"))->isVisible());
    // The button is looked up again because the earlier toggle pointer belonged to the window that
    // is now gone.
    QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("traceToggle")), Qt::LeftButton);
    QVERIFY(!m_window->TracePanelVisible());

    // A third window shows that hiding is remembered too; the second one showed it for opening.
    m_window = MakeWindow();
    QVERIFY(!m_window->TracePanelVisible());
}

void MainWindowTest::tracePanelAddsItsHeight() {
    // The panel adds its height to the window as far as the screen has room and takes the rest from the
    // pages; it lies between the pages and the selector row, and closing it gives the room back to the pages.
    m_window->ShowTracePanel(false);
    const QSize tabs = m_window->Tabs()->size();
    const int height = m_window->height();
    const QRect available = m_window->screen()->availableGeometry();
    m_window->ShowTracePanel(true);
    QVERIFY(m_window->height() >= height);
    QVERIFY2(available.contains(m_window->frameGeometry()), "the window stays on the screen");
    const QWidget* panel = m_window->findChild<QWidget*>(QStringLiteral("tracePanel"));
    QVERIFY(panel->height() > 0);
    // What the window did not grow by, the pages gave.
    const auto* splitter = m_window->findChild<QSplitter*>(QStringLiteral("traceSplitter"));
    QVERIFY(splitter);
    QVERIFY(splitter->geometry().bottom() < m_window->height());
    QVERIFY(m_window->Tabs()->height() + panel->height() <= tabs.height() + m_window->height() - height);
    const QRect inWindow(panel->mapTo(m_window.get(), QPoint(0, 0)), panel->size());
    QVERIFY(inWindow.top() >= m_window->Tabs()->mapTo(m_window.get(), QPoint(0, 0)).y() + m_window->Tabs()->height());
    QVERIFY(inWindow.bottom() < m_window->findChild<QWidget*>(QStringLiteral("aboutButton"))->geometry().top());
    m_window->ShowTracePanel(false);
    QApplication::processEvents();
    QCOMPARE(m_window->height(), height);
    QCOMPARE(m_window->Tabs()->size(), tabs);
}

void MainWindowTest::selfTestListsEveryCheck() {
    QStringList echoed;
    // The callback keeps a reference to the local list, while the trace belongs to the window,
    // which outlives this body. That is why the echo is taken out again at the end.
    m_window->Trace().SetEcho([&](std::string_view line) { echoed << QString::fromLatin1(line.data(), line.size()); });
    CSelfTestDlg dialog(m_window.get());
    QCOMPARE(dialog.Run(), 0);
    const auto& checks = toolsupport::SelfTestChecks();
    QCOMPARE(dialog.Results()->topLevelItemCount(), static_cast<int>(checks.size()));
    // Row i is compared with check i, so the list must keep the order of SelfTestChecks. The
    // columns hold the name, the description and the result.
    for (int i = 0; i < dialog.Results()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = dialog.Results()->topLevelItem(i);
        QCOMPARE(item->text(0), QString::fromLatin1(checks[static_cast<std::size_t>(i)].name.data(),
                                                    checks[static_cast<std::size_t>(i)].name.size()));
        // the window's own Chinese description, not the English summary the command line has
        const auto& summary = checks[static_cast<std::size_t>(i)].summary;
        // Checked on its own because an empty text would also differ from the English summary and
        // pass the next comparison.
        QVERIFY(!item->text(1).isEmpty());
        QVERIFY2(item->text(1) != QString::fromUtf8(summary.data(), static_cast<qsizetype>(summary.size())),
                 qPrintable(item->text(0)));
        QCOMPARE(item->text(2), QStringLiteral("通过"));
    }
    QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("selfTestSummary"))->text().contains(QStringLiteral("全部")));
    // The checks' operations leave the trace alone, and the settings as they were.
    QVERIFY2(echoed.isEmpty(), qPrintable(echoed.join('\n')));
    QVERIFY(m_window->Trace().Lines().isEmpty());
    QCOMPARE(g_cipherMode, 0);
    QCOMPARE(g_keyExchangeRole, 0);
    m_window->Trace().SetEcho({});
}

void MainWindowTest::selfTestFromTheWindow() {
    // A run without failures reports 0, so the start value -1 shows when checksDone never arrived.
    int failed = -1;
    int rows = 0;
    bool modal = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<CSelfTestDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        modal = dialog->isModal();
        // The results are read when checksDone comes, after the outer lambda may have returned, so
        // dialog is captured by value. The counters can be captured by reference, as the test body
        // is still waiting inside mouseClick.
        connect(dialog, &CSelfTestDlg::checksDone, dialog, [&, dialog](int count) {
            failed = count;
            rows = dialog->Results()->topLevelItemCount();
            dialog->reject();
        });
    });
    auto* button = m_window->findChild<QPushButton*>(QStringLiteral("selfTestButton"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(modal);
    QCOMPARE(failed, 0);
    QCOMPARE(rows, static_cast<int>(toolsupport::SelfTestChecks().size()));
}

void MainWindowTest::translationsFollowTheLanguage_data() {
    QTest::addColumn<QString>("locale");
    // The value expected from InstallQtTranslations, and with it whether the context menu has left
    // English.
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("ok");
    QTest::newRow("English: Qt's own texts") << "en_US" << false << "OK";
    QTest::newRow("German: not the tool's language") << "de_DE" << false << "OK";
    QTest::newRow("Simplified Chinese") << "zh_CN" << true << "确定";
}

void MainWindowTest::translationsFollowTheLanguage() {
    QFETCH(QString, locale);
    QFETCH(bool, installed);
    QFETCH(QString, ok);
    // This comes before the widgets are made, because buttons and menus take their texts from the
    // installed translators when they are created.
    QCOMPARE(InstallQtTranslations(*QCoreApplication::instance(), QLocale(locale)), installed);
    // The OK of the message boxes and the edit boxes' context menu.
    QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), ok);
    QPlainTextEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QString undo = menu->actions().front()->text();
    QCOMPARE(undo.contains(QStringLiteral("Undo")), !installed);
    // Translators act on the whole application, so one left behind would change the texts seen by
    // later tests. findChildren returns a finished list, so deleting its entries inside the loop
    // does not disturb it.
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

void MainWindowTest::missingDisplayIsNamed_data() {
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<bool>("missing");
    QTest::newRow("none") << QStringList{} << true;
    // A variable that is set but empty must count the same as one that is absent.
    QTest::newRow("empty DISPLAY") << QStringList{"DISPLAY="} << true;
    QTest::newRow("X") << QStringList{"DISPLAY=:0"} << false;
    QTest::newRow("Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false;
    QTest::newRow("a platform plugin") << QStringList{"QT_QPA_PLATFORM=offscreen"} << false;
}

void MainWindowTest::missingDisplayIsNamed() {
    QFETCH(QStringList, variables);
    QFETCH(bool, missing);
    // Starts empty, so the display settings under which the test itself runs cannot leak in.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    for (const QString& variable : variables) {
        // Splits at the first equals sign: DISPLAY=:0 becomes the name DISPLAY and the value :0,
        // while DISPLAY= gives an empty value.
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    }
    const QString message = MissingDisplay(environment);
    QCOMPARE(message.isEmpty(), !missing);
    if (missing) {
        // The message has to name all three variables, as setting one of them is what gets the
        // program started.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            QVERIFY2(message.contains(QString::fromLatin1(name)), qPrintable(message));
        }
    }
}

void MainWindowTest::missingDisplayEndsTheProgramWithOneLine() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The rest of the environment stays, since the child may need it to start. These three must go
    // because the test run may itself use one, such as QT_QPA_PLATFORM=offscreen, which the child
    // would inherit.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        environment.remove(QString::fromLatin1(name));
    }
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(QUORVANE_APP_PATH), {});
    // Waits 30 seconds by default, so a program that hangs instead of ending fails here.
    QVERIFY(tool.waitForFinished());
    // Qt aborts the process when it finds no usable display, which would count as a crash. A
    // normal exit with code 2 shows that the program ended by itself.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 2);
    const QStringList lines = QString::fromLocal8Bit(tool.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(!lines.isEmpty() && lines.front().startsWith(QStringLiteral("quorvane: error: no display")),
             qPrintable(lines.join('\n')));
    // Qt's own error text speaks of the platform plugin; its absence shows that the program's
    // check came before Qt's.
    QVERIFY(!lines.join('\n').contains(QStringLiteral("platform plugin")));
}

void MainWindowTest::secondInstanceOpensOffset() {
    // Slots are counted per directory, so a private one keeps instances running on the same
    // machine from shifting the numbers.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    {
        const InstanceSlot first(runtime.path());
        const InstanceSlot second(runtime.path());
        QCOMPARE(first.Index(), 0);
        QCOMPARE(second.Index(), 1);
        {
            // Takes the lowest free number, 2, and gives it up at the end of the inner block while
            // 0 and 1 are still held.
            const InstanceSlot third(runtime.path());
            QCOMPARE(third.Index(), 2);
        }
        // A slot that is given up is taken again.
        const InstanceSlot again(runtime.path());
        QCOMPARE(again.Index(), 2);
    }
    // The outer block has released its slots, so the count starts at 0 again.
    const InstanceSlot afterAll(runtime.path());
    QCOMPARE(afterAll.Index(), 0);

    auto other = MakeWindow();
    m_window->PlaceAsInstance(0);
    other->PlaceAsInstance(1);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("quorvane"));
    // The title shows the index plus one, so index 1 gives (2), while index 0 gets no number.
    QCOMPARE(other->windowTitle(), QStringLiteral("quorvane (2)"));
    // Only a lower bound is fixed: the second window must stand at least 20 pixels further right
    // and further down.
    const QPoint offset = other->pos() - m_window->pos();
    QVERIFY2(offset.x() >= 20 && offset.y() >= 20, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
