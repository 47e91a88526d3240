// SPDX-License-Identifier: Apache-2.0
// One language at a time. The tool takes its language from the locale's first UI language (for the process:
// LANGUAGE, then LC_ALL, LC_MESSAGES, LANG); these tests pass the locale to the functions the application
// object calls with QLocale::system(). Under English no text, tooltip, title or message of any page, the main
// window, the self-test and conformance windows or the about box holds a CJK character; under Chinese no visible text
// of the tool's own holds an English word beyond the small list of names below.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>

#include "about_dlg.h"
#include "conformance_dlg.h"
#include "desktop_session.h"
#include "gui_test_support.h"
#include "quorvane_dlg.h"
#include "selftest_dlg.h"

using namespace guitest;

namespace {

// The names a Chinese text uses as they stand: the algorithms' and the standard's names, the identity's and
// the key exchange's symbols (the labels SKAorSKB, SBorS1, S2orSA included), the object forms and the
// product's name, and the conformance report's format. Words with fewer than two letters in a row ("G1", "r", "0044")
// are not words.
const QStringList kNamesInChinese = {
    QStringLiteral("SM9"),    QStringLiteral("SM4"),    QStringLiteral("KDF"),     QStringLiteral("hid01"),
    QStringLiteral("hid02"),  QStringLiteral("hid03"),  QStringLiteral("ID"),      QStringLiteral("IDA"),
    QStringLiteral("IDB"),    QStringLiteral("RA"),     QStringLiteral("RB"),      QStringLiteral("SKA"),
    QStringLiteral("SKB"),    QStringLiteral("SA"),     QStringLiteral("SB"),      QStringLiteral("SKAorSKB"),
    QStringLiteral("SBorS1"), QStringLiteral("S2orSA"), QStringLiteral("PEM"),     QStringLiteral("DER"),
    QStringLiteral("GM"),     QStringLiteral("JSON"),   QStringLiteral("quorvane")};

// Every text a widget shows: its own text, title or items, its tooltip and its window title.
QStringList TextsOf(QWidget* widget, bool withTips) {
    QStringList texts;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        texts << label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        texts << button->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        texts << group->title();
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            texts << tabs->tabText(i);
        }
    }
    if (widget->isWindow()) {
        texts << widget->windowTitle();
    }
    if (withTips) {
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
    }
    return texts;
}

QStringList AllTexts(QWidget* top, bool withTips) {
    QStringList texts = TextsOf(top, withTips);
    for (QWidget* child : top->findChildren<QWidget*>()) {
        texts << TextsOf(child, withTips);
    }
    return texts;
}

const QRegularExpression kCjk(QStringLiteral("[\\x{3000}-\\x{30ff}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));

QStringList WithCjk(const QStringList& texts) {
    QStringList found;
    for (const QString& text : texts) {
        if (text.contains(kCjk)) {
            found << text;
        }
    }
    return found;
}

// The English words of the texts (runs of Latin letters and digits with two letters in a row) not in
// kNamesInChinese.
QStringList EnglishWords(const QStringList& texts) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z0-9]*[A-Za-z]{2}[A-Za-z0-9]*"));
    QStringList found;
    for (const QString& text : texts) {
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QString w = it.next().captured();
            if (!kNamesInChinese.contains(w)) {
                found << w + QStringLiteral(" in ") + text;
            }
        }
    }
    return found;
}

// The identifiers the object listing shows as they stand beside the Chinese: the ASN.1 types and field names,
// the names sm9 gives the kinds and forms (--type, --to), the standard's symbols and the algorithms.
const QStringList kIdentifiersInListing = {
    QStringLiteral("SEQUENCE"),   QStringLiteral("INTEGER"),        QStringLiteral("BIT"),
    QStringLiteral("STRING"),     QStringLiteral("OCTET"),          QStringLiteral("OBJECT"),
    QStringLiteral("IDENTIFIER"), QStringLiteral("PrivateKeyInfo"), QStringLiteral("EncryptedPrivateKeyInfo"),
    QStringLiteral("PBES2"),      QStringLiteral("PBKDF2"),         QStringLiteral("HMAC-SM3"),
    QStringLiteral("SM4-CBC"),    QStringLiteral("BEGIN"),          QStringLiteral("END"),
    QStringLiteral("Ppub-s"),     QStringLiteral("Ppub-e"),         QStringLiteral("ks"),
    QStringLiteral("ds"),         QStringLiteral("hid"),            QStringLiteral("msk"),
    QStringLiteral("ppubs"),      QStringLiteral("ppube"),          QStringLiteral("sign-key"),
    QStringLiteral("base64"),     QStringLiteral("privateKey"),     QStringLiteral("encryptedData"),
    QStringLiteral("encryptionAlgorithm"), QStringLiteral("keyDerivationFunc"), QStringLiteral("encryptionScheme"),
    QStringLiteral("iterationCount"), QStringLiteral("privateKeyAlgorithm"), QStringLiteral("hmacWithSM3"),
    QStringLiteral("SIGN"),       QStringLiteral("MASTER"),         QStringLiteral("PUBLIC"),
    QStringLiteral("KEY"),        QStringLiteral("PRIVATE"),        QStringLiteral("ENCRYPTED"),
    QStringLiteral("PBES2-params"), QStringLiteral("PBKDF2-params"), QStringLiteral("prf"),
    QStringLiteral("IV"),         QStringLiteral("keyLength"),      QStringLiteral("NULL")};

// The English words of the texts, as EnglishWords finds them, that are no identifier of the listing either
// (a word may carry a hyphen: "sign-key", "Ppub-s").
QStringList EnglishWordsBesideIdentifiers(const QStringList& texts) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z0-9]*[A-Za-z]{2}[A-Za-z0-9]*(-[A-Za-z0-9]+)*"));
    QStringList found;
    for (const QString& text : texts) {
        for (auto it = word.globalMatch(text); it.hasNext();) {
            const QString w = it.next().captured();
            // Values: hexadecimal digits and object identifiers' numbers.
            static const QRegularExpression hex(QStringLiteral("^[0-9A-F]+$"));
            if (!kNamesInChinese.contains(w) && !kIdentifiersInListing.contains(w) && !hex.match(w).hasMatch()) {
                found << w + QStringLiteral(" in ") + text.left(160);
            }
        }
    }
    return found;
}

void RemoveTranslators() {
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void languageFollowsTheFirstUiLanguage_data();
    void languageFollowsTheFirstUiLanguage();
    void englishShowsNoChinese();
    void englishMessagesAndHelp();
    void chineseShowsNoEnglish();
    void toolTextsInTheWindowsLanguage_data();
    void toolTextsInTheWindowsLanguage();
    void cleanup() { RemoveTranslators(); }
};

void LanguageTest::languageFollowsTheFirstUiLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << "en_US" << false;
    QTest::newRow("German") << "de_DE" << false;
    QTest::newRow("Simplified Chinese") << "zh_CN" << true;
    QTest::newRow("Traditional Chinese") << "zh_TW" << true;
}

void LanguageTest::languageFollowsTheFirstUiLanguage() {
    QFETCH(QString, locale);
    QFETCH(bool, chinese);
    QCOMPARE(ShowsChinese(QLocale(locale)), chinese);
    QVERIFY(InstallToolTranslations(*QCoreApplication::instance(), QLocale(locale)));
    // The about box's title is English in the code; the page names are Chinese.
    CquorvaneDlg window;
    CAboutDlg about(&window);
    QCOMPARE(about.windowTitle(), chinese ? QStringLiteral("关于 quorvane") : QStringLiteral("About quorvane"));
    auto* tabs = window.findChild<QTabWidget*>();
    QVERIFY(tabs != nullptr);
    QCOMPARE(tabs->tabText(2), chinese ? QStringLiteral("加密") : QStringLiteral("Encrypt"));
}

void LanguageTest::englishShowsNoChinese() {
    QVERIFY(InstallToolTranslations(*QCoreApplication::instance(), QLocale(QStringLiteral("en_US"))));
    QVERIFY(!InstallQtTranslations(*QCoreApplication::instance(), QLocale(QStringLiteral("en_US"))));
    CquorvaneDlg window;
    CSelfTestDlg selfTest(&window);
    CAboutDlg about(&window);
    CConformanceDlg conformance(&window);
    QStringList texts =
        AllTexts(&window, true) + AllTexts(&selfTest, true) + AllTexts(&about, true) + AllTexts(&conformance, true);
    QVERIFY(texts.size() > 100);
    QCOMPARE(WithCjk(texts), QStringList());
}

void LanguageTest::englishMessagesAndHelp() {
    QVERIFY(InstallToolTranslations(*QCoreApplication::instance(), QLocale(QStringLiteral("en_US"))));
    CquorvaneDlg window;
    MessageRecorder recorder;
    for (int i = 0; i < CquorvaneDlg::kPageCount; ++i) {
        CSM9PageDlg* page = window.Page(i);
        QCOMPARE(WithCjk({page->Help()}), QStringList());
        // The empty page's result (a required box is empty; the master key page makes a key pair).
        recorder.Clear();
        page->ConfirmButton()->click();
        QTRY_VERIFY(!recorder.Messages().isEmpty());
        QCOMPARE(WithCjk(recorder.Messages() + recorder.Details()), QStringList());
        QCOMPARE(WithCjk(AllTexts(page, true)), QStringList());
    }
    // A box that holds no hexadecimal, and the box's reading of it.
    CSM9PageDlg* encrypt = window.Page(2);
    encrypt->Edit(1005)->setPlainText(QStringLiteral("zz"));
    recorder.Clear();
    encrypt->ConfirmButton()->click();
    QTRY_COMPARE(recorder.Messages().size(), 1);
    QCOMPARE(recorder.Messages().front(), QStringLiteral("Master public key G1 is malformed!"));
    QCOMPARE(WithCjk(recorder.Details() + AllTexts(encrypt, true)), QStringList());
}

void LanguageTest::chineseShowsNoEnglish() {
    QVERIFY(InstallToolTranslations(*QCoreApplication::instance(), QLocale(QStringLiteral("zh_CN"))));
    QVERIFY(InstallQtTranslations(*QCoreApplication::instance(), QLocale(QStringLiteral("zh_CN"))));
    CquorvaneDlg window;
    CSelfTestDlg selfTest(&window);
    CAboutDlg about(&window);
    CConformanceDlg conformance(&window);
    QStringList texts = AllTexts(&window, false) + AllTexts(&about, false) + AllTexts(&conformance, false);
    // The self-test lists each check by its name (sm9 selftest's, a command-line identifier); its other
    // columns and its buttons are Chinese.
    for (QWidget* child : selfTest.findChildren<QWidget*>()) {
        texts << TextsOf(child, false);
    }
    texts << selfTest.windowTitle();
    QVERIFY(texts.size() > 100);
    QCOMPARE(EnglishWords(texts).join(QStringLiteral(" | ")), QString());
}

void LanguageTest::toolTextsInTheWindowsLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("Chinese") << "zh_CN";
    QTest::newRow("English") << "en_US";
}

// The object listing of the format page and the details of the objects it refuses (written by the shared
// tools code in English) are in the window's language: each case is an object with its type, converted to a
// form, and what the page then shows.
void LanguageTest::toolTextsInTheWindowsLanguage() {
    QFETCH(QString, locale);
    const bool chinese = locale.startsWith(QStringLiteral("zh"));
    QVERIFY(InstallToolTranslations(*QCoreApplication::instance(), QLocale(locale)));
    auto window = MakeWindow();
    MessageRecorder recorder;
    CSM9PageDlg* convert = OpenPage(*window, 10);
    auto* types = convert->findChild<QComboBox*>(QStringLiteral("typeSelector"));
    auto* forms = convert->findChild<QComboBox*>(QStringLiteral("formSelector"));
    auto* password = convert->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
    QVERIFY(types && forms && password);
    const QString ppubs = VectorValue("sm9_sign.vec", "Sign", "MasterPublicKeySign");
    const QString signKey = VectorValue("sm9_sign.vec", "Sign", "SignPrivateKey");
    QStringList shown;
    const auto run = [&](const QString& object, const QString& masterPublic, const char* type, int form,
                         const QString& pass) {
        convert->Edit(1002)->setPlainText(object);
        convert->Edit(1003)->setPlainText(masterPublic);
        types->setCurrentIndex(type == nullptr ? 0 : types->findData(QString::fromLatin1(type)));
        forms->setCurrentIndex(form);
        password->setText(pass);
        recorder.Clear();
        convert->ConfirmButton()->click();
        shown << convert->Edit(1004)->toPlainText() << recorder.Messages() << recorder.Details();
        return convert->Edit(1005)->toPlainText();
    };
    const PasswordAnswer answer(QStringLiteral("pass word"));
    const QString der = run(ppubs, QString(), "ppubs", 1, QString());
    run(der, QString(), nullptr, 0, QString());                    // a point in DER: its fields
    const QString key = run(signKey, ppubs, "sign-key", 1, QString());
    run(key, QString(), nullptr, 0, QString());                    // PKCS#8: the key with its master public key
    const QString pem = run(signKey, ppubs, "sign-key", 2, QStringLiteral("pass word"));
    run(pem, QString(), nullptr, 0, QString());                    // encrypted PEM
    run(QStringLiteral("30820101"), QString(), nullptr, 0, QString()); // truncated DER
    run(der, QString(), "sign-key", 0, QString());                 // the wrong kind
    run(QStringLiteral("00"), QString(), nullptr, 0, QString());   // raw bytes that say nothing
    run(QStringLiteral("-----BEGIN SM9 SIGN MASTER PUBLIC KEY-----\n!!!!\n-----END SM9 SIGN MASTER PUBLIC KEY-----\n"),
        QString(), nullptr, 0, QString());                         // PEM that is no base64
    run(der.left(der.size() - 2) + QStringLiteral("00"), QString(), nullptr, 0, QString()); // not on the curve
    // A page's object box that holds a broken PEM.
    CSM9PageDlg* sign = OpenPage(*window, 4);
    sign->Edit(1005)->setPlainText(QStringLiteral("-----BEGIN SM9 SIGN MASTER PUBLIC KEY-----\nAAAA\n"));
    recorder.Clear();
    sign->ConfirmButton()->click();
    shown << recorder.Messages() << recorder.Details();

    QVERIFY(shown.join(QString()).size() > 500);
    if (chinese) {
        const QStringList english = EnglishWordsBesideIdentifiers(shown);
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral("\n"))));
    } else {
        QCOMPARE(WithCjk(shown), QStringList());
        QVERIFY(shown.join(QString()).contains(QStringLiteral("key with its master public key")));
    }
}

QTEST_MAIN(LanguageTest)
#include "tst_language.moc"
