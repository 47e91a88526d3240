// SPDX-License-Identifier: Apache-2.0
// The command that 复制命令 copies runs as it stands: on every page, with the page's values, the secret boxes
// saved to the files the notes name, it runs with the sm9 it names and gives the page's result (the same
// bytes where the operation is deterministic, outputs of the same sizes where it draws a random value), an
// encrypted key too (its password on standard input); no secret is on its command line.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "gui_test_support.h"
#include "quorvane/sm9_api.h"

using namespace guitest;

namespace {

class CopiedCommandTest final : public PageTest {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sm9BesideTheToolFirst();
    void everyPageRunsWithItsSm9_data();
    void everyPageRunsWithItsSm9();
    void encryptedKeyReadsItsPassword();
    void largeFilesGoByTheirPaths();
    void largeIdentityGivesNoCommand();
    void argumentsOverTheLimitGiveNoCommand();

private:
    // Saves the boxes the notes of the open page name into m_dir, runs its command there with `input` on
    // standard input, and returns the name=HEX lines by name (the whole output under "" when it has none).
    QMap<QString, QString> Run(const QByteArray& input = {});
    // Runs page `index` with `fields` (boxes named in `text` hold text) and expects its success message.
    void RunPage(int index, const Fields& fields, const QStringList& text, const QString& success);

    Keys m_alice;
    Keys m_bob;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void CopiedCommandTest::initTestCase() {
    m_alice = MakeKeys("Alice");
    m_bob = UserKeys(m_alice, "Bob");
    CSM9PageDlg::SetSm9Program(QStringLiteral(QUORVANE_SM9_PATH));
}

void CopiedCommandTest::init() {
    g_cipherMode = 0;
    g_keyExchangeRole = 0;
    OpenFresh(0);
    m_dir = std::make_unique<QTemporaryDir>();
}

void CopiedCommandTest::cleanup() {
    CloseWindow();
    m_dir.reset();
    g_cipherMode = 0;
    g_keyExchangeRole = 0;
}

void CopiedCommandTest::sm9BesideTheToolFirst() {
    // The sm9 in the desktop tool's folder comes before any other.
    QTemporaryDir folder;
    QVERIFY(QFile::link(QStringLiteral(QUORVANE_SM9_PATH), folder.filePath(QStringLiteral("sm9"))));
    QCOMPARE(CSM9PageDlg::FindSm9(folder.path()), QFileInfo(folder.filePath(QStringLiteral("sm9"))).absoluteFilePath());
    // Without one there, the installed one or the bare name.
    QTemporaryDir empty;
    const QString other = CSM9PageDlg::FindSm9(empty.path());
    QVERIFY(other == QStringLiteral("sm9") || QFileInfo(other).isExecutable());
    // The copied command begins with the program the window names.
    QVERIFY(m_page->CommandLine().startsWith(ShellQuote(CSM9PageDlg::Sm9Program()) + QLatin1Char(' ')));
}

void CopiedCommandTest::RunPage(int index, const Fields& fields, const QStringList& text, const QString& success) {
    m_page = OpenPage(*m_window, index);
    for (const QString& box : text) {
        QVERIFY(m_page->SetTextMode(m_page->findChild<QPlainTextEdit*>(box)->property("controlId").toInt(), true));
    }
    Fill(m_page, fields);
    Confirm(m_page);
    QCOMPARE(m_messages->TakeOne(), success);
}

QMap<QString, QString> CopiedCommandTest::Run(const QByteArray& input) {
    const QString command = m_page->CommandLine();
    // Each note names a box and the file to save it as.
    static const QRegularExpression note(QStringLiteral("^先把“(.+)”保存为 (\\S+)（"));
    for (const QString& line : m_page->CommandNotes()) {
        const auto match = note.match(line);
        if (!match.hasMatch()) {
            continue;
        }
        for (const int id : {1002, 1003, 1004, 1005, 1006, 1007, 1008}) {
            QPlainTextEdit* edit = m_page->Edit(id);
            if (edit != nullptr && edit->accessibleName() == match.captured(1)) {
                const FileDialogAnswer answer(QDir(m_dir->path()).filePath(match.captured(2)));
                if (!m_page->SaveToFile(id)) {
                    qWarning("could not save %s", qPrintable(match.captured(1)));
                }
            }
        }
    }
    // No secret of the page is on the command line.
    for (const QString& secret : {m_alice.msk, m_alice.de02, m_bob.de03, m_alice.ds}) {
        if (command.contains(secret)) {
            qWarning("a secret on the command line: %s", qPrintable(command));
            return {{QStringLiteral("error"), QStringLiteral("secret on the command line")}};
        }
    }
    QProcess shell;
    shell.setWorkingDirectory(m_dir->path());
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    shell.write(input);
    shell.closeWriteChannel();
    if (!shell.waitForFinished(60000) || shell.exitCode() != 0) {
        qWarning("%s: %s", qPrintable(command), shell.readAllStandardError().constData());
        return {{QStringLiteral("error"), QString::number(shell.exitCode())}};
    }
    QMap<QString, QString> values;
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0) {
            values[line.left(eq)] = line.mid(eq + 1);
        }
    }
    if (values.isEmpty()) {
        values[QString()] = out.trimmed();
    }
    return values;
}

void CopiedCommandTest::everyPageRunsWithItsSm9_data() {
    QTest::addColumn<int>("page");
    for (int i = 0; i < 10; ++i) {
        QTest::addRow("page %d", i) << i;
    }
}

void CopiedCommandTest::everyPageRunsWithItsSm9() {
    QFETCH(int, page);
    // The inputs a page needs, made on the page before it where one page's output is the other's input.
    const Fields encrypt{{"masterPublicKeyEdit", m_alice.ppube}, {"userIdEdit", "Bob"}, {"plaintextEdit", "hello"}};
    const Fields sign{{"masterPublicKeyEdit", m_alice.ppubs}, {"userPrivateKeyEdit", m_alice.ds}, {"messageEdit", "hi"}};
    const Fields wrap{{"masterPublicKeyEdit", m_alice.ppube}, {"userIdEdit", "Bob"}};
    bool deterministic = true;
    switch (page) {
    case 0:
        RunPage(0, {}, {}, QStringLiteral("生成主密钥成功！"));
        deterministic = false;
        break;
    case 1:
        RunPage(1, {{"masterPrivateKeyEdit", m_alice.msk}, {"userIdEdit", "Alice"}}, {"userIdEdit"},
                QStringLiteral("计算成功！"));
        break;
    case 2:
        RunPage(2, encrypt, {"userIdEdit", "plaintextEdit"}, QStringLiteral("加密成功！"));
        deterministic = false;
        break;
    case 3: {
        RunPage(2, encrypt, {"userIdEdit", "plaintextEdit"}, QStringLiteral("加密成功！"));
        const QString ct = Text(m_page, "ciphertextEdit");
        RunPage(3, {{"masterPublicKeyEdit", m_alice.ppube}, {"ciphertextEdit", ct}, {"userPrivateKeyEdit", m_bob.de03},
                    {"userIdEdit", "426F62"}},
                {}, QStringLiteral("解密成功！"));
        break;
    }
    case 4:
        RunPage(4, sign, {"messageEdit"}, QStringLiteral("签名成功！"));
        deterministic = false;
        break;
    case 5: {
        RunPage(4, sign, {"messageEdit"}, QStringLiteral("签名成功！"));
        const QString sig = Text(m_page, "signatureEdit");
        RunPage(5, {{"masterPublicKeyEdit", m_alice.ppubs}, {"userIdEdit", "Alice"}, {"messageEdit", "hi"},
                    {"signatureEdit", sig}},
                {"userIdEdit", "messageEdit"}, QStringLiteral("验证成功！"));
        QCOMPARE(Run().value(QString()), QStringLiteral("valid"));
        return;
    }
    case 6:
        RunPage(6, wrap, {"userIdEdit"}, QStringLiteral("封装成功！"));
        deterministic = false;
        break;
    case 7: {
        RunPage(6, wrap, {"userIdEdit"}, QStringLiteral("封装成功！"));
        const QString enc = Text(m_page, "encapsulationEdit");
        RunPage(7, {{"masterPublicKeyEdit", m_alice.ppube}, {"encapsulationEdit", enc}, {"userPrivateKeyEdit", m_bob.de03},
                    {"userIdEdit", "Bob"}},
                {"userIdEdit"}, QStringLiteral("解封成功！"));
        break;
    }
    case 8:
        RunPage(8, {{"masterPublicKeyEdit", m_alice.ppube}, {"peerIdEdit", "Bob"}}, {"peerIdEdit"},
                QStringLiteral("执行成功！"));
        deterministic = false;
        break;
    case 9: {
        RunPage(8, {{"masterPublicKeyEdit", m_alice.ppube}, {"peerIdEdit", "Bob"}}, {"peerIdEdit"},
                QStringLiteral("执行成功！"));
        const QString rA = Text(m_page, "ephemeralSecretEdit");
        const QString pointA = Text(m_page, "ephemeralPointEdit");
        RunPage(8, {{"masterPublicKeyEdit", m_alice.ppube}, {"peerIdEdit", "Alice"}}, {}, QStringLiteral("执行成功！"));
        const QString pointB = Text(m_page, "ephemeralPointEdit");
        RunPage(9, {{"keyLengthEdit", "16"}, {"masterPublicKeyEdit", m_alice.ppube}, {"ephemeralSecretEdit", rA},
                    {"exchangeKeyEdit", m_alice.de02}, {"raEdit", pointA}, {"rbEdit", pointB},
                    {"idaEdit", "Alice"}, {"idbEdit", "Bob"}},
                {"idaEdit", "idbEdit"}, QStringLiteral("协商成功！"));
        break;
    }
    default:
        QFAIL("no such page");
    }
    const auto values = Run();
    QVERIFY2(!values.contains(QStringLiteral("error")), qPrintable(m_page->CommandLine()));
    // Every output of the page is among the command's results: the same value, or one of the same size.
    QStringList results = values.values();
    for (const int id : m_page->OutputIds()) {
        const QString shown = CheckHexField(m_page->Edit(id)->toPlainText()).digits;
        const QString expected = m_page->IsTextMode(id) ? QString::fromLatin1(m_page->Edit(id)->toPlainText().toUtf8().toHex().toUpper()) : shown;
        const auto found = std::find_if(results.begin(), results.end(), [&](const QString& value) {
            return deterministic ? value.compare(expected, Qt::CaseInsensitive) == 0 : value.size() == expected.size();
        });
        QVERIFY2(found != results.end(), qPrintable(m_page->Edit(id)->objectName() + QStringLiteral(": ") + expected +
                                                    QStringLiteral(" not in ") + results.join(QLatin1Char(' '))));
        results.erase(found);
    }
}

void CopiedCommandTest::encryptedKeyReadsItsPassword() {
    // Bob's decryption key as encrypted PEM, made by sm9 itself.
    const QString pem = [this] {
        QProcess convert;
        convert.start(QStringLiteral(QUORVANE_SM9_PATH),
                      {QStringLiteral("convert"), QStringLiteral("--in"), m_bob.de03, QStringLiteral("--type"),
                       QStringLiteral("enc-key"), QStringLiteral("--ppube"), m_alice.ppube, QStringLiteral("--to"),
                       QStringLiteral("pem"), QStringLiteral("--out-pass"), QStringLiteral("pass:board-42")});
        convert.waitForFinished();
        return QString::fromLatin1(convert.readAllStandardOutput());
    }();
    QVERIFY2(pem.contains(QStringLiteral("ENCRYPTED")), qPrintable(pem));
    RunPage(2, {{"masterPublicKeyEdit", m_alice.ppube}, {"userIdEdit", "Bob"}, {"plaintextEdit", "hello"}},
            {"userIdEdit", "plaintextEdit"}, QStringLiteral("加密成功！"));
    const QString ct = Text(m_page, "ciphertextEdit");
    const PasswordAnswer password(QStringLiteral("board-42"));
    RunPage(3, {{"masterPublicKeyEdit", m_alice.ppube}, {"ciphertextEdit", ct}, {"userPrivateKeyEdit", pem},
                {"userIdEdit", "426F62"}},
            {}, QStringLiteral("解密成功！"));
    QVERIFY(m_page->CommandLine().contains(QStringLiteral("--pass stdin")));
    const auto values = Run("board-42\n");
    QVERIFY2(!values.contains(QStringLiteral("error")), qPrintable(m_page->CommandLine()));
    QVERIFY2(values.values().contains(Text(m_page, "plaintextEdit"), Qt::CaseInsensitive) ||
                 values.values().contains(QString::fromLatin1(QByteArray("hello").toHex().toUpper())),
             qPrintable(QStringList(values.values()).join(QLatin1Char(' '))));
}

// A message or ciphertext loaded from a large file is named by its path, and the result goes to a file: sm9
// encrypts the page's message file to a ciphertext of the page's size, and decrypts the page's ciphertext
// file to the message's bytes.
void CopiedCommandTest::largeFilesGoByTheirPaths() {
    const QDir dir(m_dir->path());
    QByteArray message(CSM9PageDlg::kSummaryBytes + 7, '\0');
    for (qsizetype i = 0; i < message.size(); ++i) {
        message[i] = static_cast<char>(i * 7 + 3);
    }
    const QString messageFile = dir.filePath(QStringLiteral("message file.bin"));
    QFile file(messageFile);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(message) == message.size());
    file.close();
    m_page = OpenPage(*m_window, 2);
    Fill(m_page, {{"masterPublicKeyEdit", m_alice.ppube}, {"userIdEdit", HexOf("Bob")}});
    QVERIFY(m_page->LoadFile(1003, messageFile));
    const QString pageCiphertext = dir.filePath(QStringLiteral("page.ct"));
    {
        const FileDialogAnswer answer(pageCiphertext);
        Confirm(m_page);
    }
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("加密成功！"));
    QVERIFY2(m_page->CommandLine().contains(QStringLiteral("--msg-file ") + ShellQuote(messageFile)),
             qPrintable(m_page->CommandLine()));
    QVERIFY(!Run().contains(QStringLiteral("error")));
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("ciphertext.bin"))).size(), QFileInfo(pageCiphertext).size());

    m_page = OpenPage(*m_window, 3);
    Fill(m_page, {{"masterPublicKeyEdit", m_alice.ppube}, {"userPrivateKeyEdit", m_bob.de03}, {"userIdEdit", HexOf("Bob")}});
    QVERIFY(m_page->LoadFile(1003, pageCiphertext));
    {
        const FileDialogAnswer answer(dir.filePath(QStringLiteral("page-plaintext.bin")));
        Confirm(m_page);
    }
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("解密成功！"));
    QVERIFY(!Run().contains(QStringLiteral("error")));
    QFile back(dir.filePath(QStringLiteral("plaintext.bin")));
    QVERIFY(back.open(QIODevice::ReadOnly));
    QVERIFY(back.readAll() == message);
}

// An identity loaded from a file over 64 KiB cannot go on the command line (an argument holds at most
// 128 KiB) and sm9 reads none from a file: 复制命令 says so and copies nothing.
void CopiedCommandTest::largeIdentityGivesNoCommand() {
    const QString identityFile = QDir(m_dir->path()).filePath(QStringLiteral("identity.bin"));
    QFile file(identityFile);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(CSM9PageDlg::kSummaryBytes + 1, 'B')) > 0);
    file.close();
    m_page = OpenPage(*m_window, 2);
    Fill(m_page, {{"masterPublicKeyEdit", m_alice.ppube}, {"plaintextEdit", HexOf("hello")}});
    QVERIFY(m_page->LoadFile(1004, identityFile));
    QVERIFY(m_page->HoldsSummary(1004));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(m_page->findChild<QPushButton*>(QStringLiteral("commandButton")), Qt::LeftButton);
    QCOMPARE(m_messages->Messages(), QStringList{QStringLiteral("没有复制 sm9 命令。")});
    QVERIFY2(m_messages->Details().front().contains(QStringLiteral("64 KiB")), qPrintable(m_messages->Details().front()));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QVERIFY(m_page->CommandLine().isEmpty());
}

// A box shown whole (64 KiB at most) whose hex is one argument: 64 KiB of hex with its terminating zero is one
// byte over Linux's 128 KiB per argument, a byte less fits.
void CopiedCommandTest::argumentsOverTheLimitGiveNoCommand() {
    const qsizetype whole = CSM9PageDlg::kSummaryBytes;
    const struct {
        const char* box;
        qsizetype bytes;
        bool command;
    } cases[] = {{"userIdEdit", whole, false}, {"plaintextEdit", whole, false}, {"plaintextEdit", whole - 1, true}};
    for (const auto& c : cases) {
        m_page = OpenPage(*m_window, 2);
        Fill(m_page, {{"masterPublicKeyEdit", m_alice.ppube}, {"userIdEdit", HexOf("Bob")}, {"plaintextEdit", HexOf("hi")}});
        Fill(m_page, {{c.box, QString::fromLatin1(QByteArray(c.bytes, 'B').toHex())}});
        const QString line = m_page->CommandLine();
        QVERIFY2(line.isEmpty() != c.command, c.box);
        if (!c.command) {
            QVERIFY2(m_page->CommandNotes().join(QString()).contains(QStringLiteral("128 KiB")), c.box);
        }
    }
}

} // namespace

QTEST_MAIN(CopiedCommandTest)
#include "tst_copied_command.moc"
