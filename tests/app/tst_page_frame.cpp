// SPDX-License-Identifier: Apache-2.0
// What the page frame gives every page beyond the operation itself: text or hexadecimal in the identity and
// message boxes, the byte counts, the second line of the messages, files, the sm9 command line, whole lines
// in every box at every size, the reading order of Tab, and the trace panel's lines of one operation.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "common/vector_file.h"
#include "gui_test_support.h"
#include "quorvane/sm9_api.h"
#include "trace_log.h"

using namespace quorvane;

using namespace guitest;

namespace {

// Looks up one field of the "Sign" record in sm9_sign.vec by its name, reading the file again on
// each call. A name that is not in the record gives a null string instead of stopping the test, so
// a misspelt key shows up later as an empty input or a failed comparison.
QString FromVector(const char* key) {
    const auto record = testsupport::LoadVectorRecord("sm9_sign.vec", "Sign");
    const auto it = record.find(key);
    return it == record.end() ? QString() : QString::fromStdString(it->second);
}

// Finds a box by object name. A wrong name ends the whole run through qFatal with the box and page
// in the message, so callers use the result without a null check.
QPlainTextEdit* EditNamed(CSM9PageDlg* page, const QString& name) {
    auto* edit = page->findChild<QPlainTextEdit*>(name);
    if (edit == nullptr) {
        qFatal("no edit box %s on page %s", qPrintable(name), qPrintable(page->objectName()));
    }
    return edit;
}

// Turns a box's object name into the number that the page's own methods take. The numbers count
// within one page only: 1003 is the identity on page 1, the plaintext on page 2 and the message on
// page 4. A box without the property would give 0.
int IdOf(CSM9PageDlg* page, const QString& name) {
    return EditNamed(page, name)->property("controlId").toInt();
}

// The height of one line of text in a box, as its document lays it out (a line that is not the last).
qreal LineHeight(const QPlainTextEdit* edit) {
    // A separate box with the same font is measured, so the height does not depend on what the
    // tested box holds or how far it is scrolled. Two lines are needed for the first one not to be
    // the last.
    QPlainTextEdit probe;
    probe.setFont(edit->font());
    probe.setPlainText(QStringLiteral("0\n0"));
    return probe.document()->documentLayout()->blockBoundingRect(probe.document()->firstBlock()).height();
}

// Whether a box shows whole lines however its text is scrolled: its viewport holds a whole number of lines
// and a pixel more (the box's scroll bar counts a last line as shown only then), less than two with the
// rounding of lines of a fractional height.
bool ShowsWholeLines(const QPlainTextEdit* edit, QString* why) {
    const qreal line = LineHeight(edit);
    const qreal room = edit->viewport()->height();
    const qreal lines = std::floor(room / line);
    *why = QStringLiteral("%1: room %2 px for lines of %3 px").arg(edit->objectName()).arg(room).arg(line);
    // With lines of 17 px, a viewport of 52 px passes: three lines take 51 and 1 px is left. At 51
    // px nothing is left and at 53 px two are left, and both fail. A viewport lower than one line
    // fails as well.
    return lines >= 1 && room - lines * line >= 1.0 && room - lines * line < 2.0;
}

} // namespace

// Drives a whole window the way a user does: a test opens a page by index, fills boxes by object
// name, presses a button, then compares the boxes with the messages that the recorder caught. Qt
// Test calls init and cleanup around each data row, so no row sees the boxes, modes or messages of
// another. Most checks are QVERIFY or QCOMPARE, which return from the test function at the first
// failure, so anything global has to be put back before the next check.
class PageFrameTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void textAndHexRoundTrip_data();
    void textAndHexRoundTrip();
    void switchToTextRefused_data();
    void switchToTextRefused();
    void textIdentityGivesTheExampleKey();
    void decryptedMessageShownAsText();
    void byteCounts_data();
    void byteCounts();
    void messagesSayWhatWasExpected_data();
    void messagesSayWhatWasExpected();
    void openAndSaveFiles();
    void fileDialogCancelledChangesNothing();
    void commandLines_data();
    void commandLines();
    void copiedCommandVerifiesTheExample();
    void growingKeepsWholeLines_data();
    void growingKeepsWholeLines();
    void noStripAroundTheBoxes_data();
    void noStripAroundTheBoxes();
    void tabOrderIsReadingOrder_data();
    void tabOrderIsReadingOrder();
    void tabFromTheMasterKeyReachesTheIdentity();
    void traceShowsTheLinesOfOneOperation();
    void traceStillGoesToStandardOutput();

private:
    // Held by pointer so that init can build a new window for each row, and so that the trace test
    // can replace it halfway through.
    std::unique_ptr<CquorvaneDlg> m_window;
    std::unique_ptr<MessageRecorder> m_messages;
};

// The cipher mode and the key exchange role are globals that outlive a window. Without the reset,
// the rows of commandLines that choose mode 1 or role 1 would carry over into the tests after
// them. They are set before the window is made, so that it is not built under the last row's
// choice.
void PageFrameTest::init() {
    g_cipherMode = 0;
    g_keyExchangeRole = 0;
    m_window = MakeWindow();
    m_messages = std::make_unique<MessageRecorder>();
}

// Runs after a failed row too. The recorder goes before the window, the reverse of the order in
// which init made them.
void PageFrameTest::cleanup() {
    m_messages.reset();
    m_window.reset();
}

// Each row gives the same content twice, as upper-case hexadecimal and as text. A Chinese
// character takes three bytes in UTF-8, so the two of the second row are E5BCA0 and E4B889, and a
// line break is the single byte 0A. The empty row makes sure that a box with nothing in it can be
// switched as well.
void PageFrameTest::textAndHexRoundTrip_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("text");
    QTest::newRow("identity, ASCII") << 1 << "userIdEdit"
                                     << "416C696365"
                                     << "Alice";
    QTest::newRow("identity, Chinese") << 2 << "userIdEdit"
                                       << "E5BCA0E4B889"
                                       << "张三";
    QTest::newRow("message with a line break") << 4 << "messageEdit"
                                               << "6869210A6279"
                                               << "hi!\nby";
    QTest::newRow("empty message") << 5 << "messageEdit"
                                   << ""
                                   << "";
    QTest::newRow("peer identity") << 8 << "peerIdEdit"
                                   << "426F62"
                                   << "Bob";
    QTest::newRow("responder identity") << 9 << "idbEdit"
                                        << "426F62"
                                        << "Bob";
}

// Types untidy hexadecimal, switches to text and back, and expects the plain upper-case form at
// the end: the way back writes the digits anew from the bytes instead of restoring what was typed.
void PageFrameTest::textAndHexRoundTrip() {
    QFETCH(int, page);
    QFETCH(QString, edit);
    QFETCH(QString, hex);
    QFETCH(QString, text);
    CSM9PageDlg* p = OpenPage(*m_window, page);
    const int id = IdOf(p, edit);
    QVERIFY(p->CanShowText(id));
    QVERIFY(!p->IsTextMode(id)); // hexadecimal by default
    // Lower case and spaces are hexadecimal too; the text is the same.
    QString typed;
    // Builds the untidy form two digits at a time: "426F62" becomes "42 6f 62 " with a space at
    // the end. For the empty row the loop does not run and the box stays empty.
    for (int i = 0; i < hex.size(); i += 2) {
        typed += hex.mid(i, 2).toLower() + QLatin1Char(' ');
    }
    SetText(p, edit.toLatin1().constData(), typed);
    // A box's switch is named after the box with "TextSwitch" added, just as its count label is
    // named with "Count" added.
    auto* toggle = p->findChild<QToolButton*>(edit + QStringLiteral("TextSwitch"));
    QVERIFY(toggle);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(p->IsTextMode(id));
    QVERIFY(toggle->isChecked());
    QCOMPARE(Text(p, edit.toLatin1().constData()), text);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(!p->IsTextMode(id));
    QCOMPARE(Text(p, edit.toLatin1().constData()), hex);
    QVERIFY(m_messages->Messages().isEmpty());
}

// FF does not occur in UTF-8 at all, while E5BC is the start of the three-byte character E5BCA0
// and fails only because it is cut short. "41x" has a wrong character and an odd length of 3 at
// once; the expected detail names the character, so the digits are checked before their number.
void PageFrameTest::switchToTextRefused_data() {
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("detail");
    QTest::newRow("no UTF-8") << "FF41"
                              << "这 2 字节不是 UTF-8 文本，只能以十六进制显示。";
    QTest::newRow("a cut UTF-8 sequence") << "E5BC"
                                          << "这 2 字节不是 UTF-8 文本，只能以十六进制显示。";
    QTest::newRow("not hexadecimal") << "41x"
                                     << "应为十六进制数字，第 3 个字符不是。";
    QTest::newRow("odd digit count") << "414"
                                     << "十六进制数字应成对（每字节两个），实有 3 个。";
}

// A refused switch has to leave the box in hexadecimal with its content exactly as typed, and to
// say why in one message.
void PageFrameTest::switchToTextRefused() {
    QFETCH(QString, hex);
    QFETCH(QString, detail);
    CSM9PageDlg* p = OpenPage(*m_window, 2);
    SetText(p, "plaintextEdit", hex);
    auto* toggle = p->findChild<QToolButton*>(QStringLiteral("plaintextEditTextSwitch"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(m_messages->Messages(), QStringList{QStringLiteral("无法切换为文本！")});
    QCOMPARE(m_messages->Details(), QStringList{detail});
    // The click itself flips a checkable button, so the page has to flip it back after a refusal,
    // or the button would claim a mode that the box is not in.
    QVERIFY(!toggle->isChecked());
    QVERIFY(!p->IsTextMode(1003));
    QCOMPARE(Text(p, "plaintextEdit"), hex);
}

// The standard's example typed as text: the identity "Alice" gives the printed signing key.
void PageFrameTest::textIdentityGivesTheExampleKey() {
    CSM9PageDlg* p = OpenPage(*m_window, 1);
    // The mode is set while the box is still empty. With "Alice" already typed as hexadecimal the
    // switch would be refused, because "l" is not a hexadecimal digit.
    QVERIFY(p->SetTextMode(1003, true));
    Fill(p, {{"masterPrivateKeyEdit", FromVector("MasterPrivateKey")}, {"userIdEdit", "Alice"}});
    Confirm(p);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("计算成功！"));
    QCOMPARE(Text(p, "signKeyEdit"), FromVector("SignPrivateKey"));
    QCOMPARE(Text(p, "userIdEdit"), QStringLiteral("Alice"));
}

// Sends a message from the encryption page to the decryption page twice, first as readable text
// and then as bytes that are no text. The box that receives the result is put in text mode
// beforehand, so the second round shows that the content of the message overrides the chosen mode.
void PageFrameTest::decryptedMessageShownAsText() {
    const Keys keys = MakeKeys("Bob");
    CSM9PageDlg* encrypt = OpenPage(*m_window, 2);
    QVERIFY(encrypt->SetTextMode(1004, true));
    QVERIFY(encrypt->SetTextMode(1003, true));
    Fill(encrypt, {{"masterPublicKeyEdit", keys.ppube}, {"userIdEdit", "Bob"}, {"plaintextEdit", "你好，Bob"}});
    Confirm(encrypt);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("加密成功！"));
    const QString ciphertext = Text(encrypt, "ciphertextEdit");

    CSM9PageDlg* decrypt = OpenPage(*m_window, 3);
    QVERIFY(decrypt->SetTextMode(1002, true));
    Fill(decrypt, {{"masterPublicKeyEdit", keys.ppube},
                   {"ciphertextEdit", ciphertext},
                   {"userPrivateKeyEdit", keys.de03},
                   {"userIdEdit", HexOf("Bob")}});
    Confirm(decrypt);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("解密成功！"));
    QCOMPARE(Text(decrypt, "plaintextEdit"), QStringLiteral("你好，Bob"));
    QVERIFY(decrypt->IsTextMode(1002));

    // A message that is no text comes out as hexadecimal, and the box says so.
    encrypt = OpenPage(*m_window, 2);
    // Only the message changes in the second round. The master key, the identity and the private
    // key stay in their boxes from the first round, and the identity box is still in text mode
    // with "Bob".
    QVERIFY(encrypt->SetTextMode(1003, false));
    SetText(encrypt, "plaintextEdit", QStringLiteral("FF00FE"));
    Confirm(encrypt);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("加密成功！"));
    decrypt = OpenPage(*m_window, 3);
    // The new ciphertext replaces the old one; the decryption page still shows the first message
    // in text mode until it is confirmed again.
    SetText(decrypt, "ciphertextEdit", Text(encrypt, "ciphertextEdit"));
    Confirm(decrypt);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("解密成功！"));
    QCOMPARE(Text(decrypt, "plaintextEdit"), QStringLiteral("FF00FE"));
    QVERIFY(!decrypt->IsTextMode(1002));
    QVERIFY(!decrypt->findChild<QToolButton*>(QStringLiteral("plaintextEditTextSwitch"))->isChecked());
}

// The count always starts with the number of bytes, and what follows depends on the box and its
// mode: the required size when a fixed-size key is short (62 digits are 31 bytes of 32), the text
// behind hexadecimal, or the hexadecimal behind text.
void PageFrameTest::byteCounts_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("text");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("count");
    QTest::newRow("empty key") << 1 << "masterPrivateKeyEdit" << false << ""
                               << "0 字节";
    QTest::newRow("whole key") << 1 << "masterPrivateKeyEdit" << false << QString(64, '1') << "32 字节";
    QTest::newRow("short key") << 1 << "masterPrivateKeyEdit" << false << QString(62, '1') << "31 字节，应为 32";
    // Spaces and line breaks between digits are not counted: 41, 6C and 69 are three bytes and
    // read "Ali".
    QTest::newRow("spaced identity") << 1 << "userIdEdit" << false << "41 6C\n69"
                                     << "3 字节 = 文本“Ali”";
    // Digits meant as text: the count says what they are as bytes.
    QTest::newRow("digits as hexadecimal") << 1 << "userIdEdit" << false << "20240001"
                                           << "4 字节，不是可读文本";
    // The same eight digits as in the row before, now as characters: "2" is byte 32 and "0" is
    // byte 30, so there are eight bytes instead of four. As hexadecimal they were 20 24 00 01,
    // which hold the control characters 00 and 01 and so do not count as readable.
    QTest::newRow("digits as text") << 1 << "userIdEdit" << true << "20240001"
                                    << "8 字节 = 3230323430303031";
    // A line break at the end, easily picked up when pasting, is a byte like any other and makes a
    // different identity, hence the warning in both modes. A break in the middle, as in 410A42
    // below, is only shown as a sign and brings no warning.
    QTest::newRow("pasted line break, text") << 2 << "userIdEdit" << true << "Alice\n"
                                             << "6 字节 = 416C6963650A，末尾有换行！";
    QTest::newRow("pasted line break, hex") << 3 << "userIdEdit" << false << "416C6963650A"
                                            << "6 字节 = 文本“Alice⏎”，末尾有换行！";
    QTest::newRow("message with a line break") << 2 << "plaintextEdit" << false << "410A42"
                                               << "3 字节 = 文本“A⏎B”";
    QTest::newRow("identity as text") << 1 << "userIdEdit" << true << "Alice"
                                      << "5 字节 = 416C696365";
    QTest::newRow("Chinese text") << 2 << "plaintextEdit" << true << "密"
                                  << "3 字节 = E5AF86";
    QTest::newRow("not hexadecimal") << 5 << "signatureEdit" << false << "12G4"
                                     << "不是十六进制";
    QTest::newRow("an output") << 4 << "signatureEdit" << false << QString(192, 'A') << "96 字节";
    // Text the tool writes (the inspect listing) is no input: its bytes in hexadecimal would be noise.
    QTest::newRow("a listing") << 10 << "inspectEdit" << true << "object: ppubs"
                               << "13 字节";
}

// The mode is set before the value, so that the value is taken as text or as digits from the start
// and no conversion happens in between.
void PageFrameTest::byteCounts() {
    QFETCH(int, page);
    QFETCH(QString, edit);
    QFETCH(bool, text);
    QFETCH(QString, value);
    QFETCH(QString, count);
    CSM9PageDlg* p = OpenPage(*m_window, page);
    if (text) {
        QVERIFY(p->SetTextMode(IdOf(p, edit), true));
    }
    SetText(p, edit.toLatin1().constData(), value);
    auto* label = p->findChild<QLabel*>(edit + QStringLiteral("Count"));
    QVERIFY(label);
    // The property holds the complete count even if the label has to shorten what it displays, so
    // a wrong count fails here and a label that is too narrow fails at the next comparison.
    QCOMPARE(label->property("fullText").toString(), count);
    // The label shows it whole at the default size, and a screen reader names the box by its caption.
    QCOMPARE(label->text(), count);
    const auto* group = qobject_cast<const QGroupBox*>(label->parentWidget());
    QVERIFY(group && !group->title().isEmpty());
    QCOMPARE(EditNamed(p, edit)->accessibleName(), group->title());
}

// A page reports one problem at a time, and the rows depend on the order in which it looks. The
// first row leaves all boxes empty, yet only the master private key is named; on page 9 the key
// length is reported before the empty keys.
void PageFrameTest::messagesSayWhatWasExpected_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    const QString key = FromVector("MasterPrivateKey");
    QTest::newRow("empty fixed-size key") << 1 << Fields{} << "未设置主私钥！"
                                          << "此框为空，应为 64 个十六进制数字（32 字节）。";
    QTest::newRow("key two digits short") << 1 << Fields{{"masterPrivateKeyEdit", key.left(62)}} << "主私钥格式错误！"
                                          << "应为 64 个十六进制数字（32 字节），实有 62 个。";
    // "A" is a hexadecimal digit and "l" is not, which is why the second character is named. Since
    // the input looks like text, the detail also points to the text switch.
    QTest::newRow("identity typed as text")
        << 1 << Fields{{"masterPrivateKeyEdit", key}, {"userIdEdit", "Alice"}} << "用户ID格式错误！"
        << "应为十六进制数字，第 2 个字符不是。要输入文本，请按框上方的“文本”。";
    QTest::newRow("odd digits in a key") << 3 << Fields{{"masterPublicKeyEdit", "123"}} << "主公钥G1格式错误！"
                                         << "十六进制数字应成对（每字节两个），实有 3 个。";
    // The master public key here has the right size but is no point of the curve. The page still
    // goes on to complain about the empty secret, which shows that its own checks cover the form
    // of a value and leave the curve to the library.
    QTest::newRow("empty variable-size r")
        << 9 << Fields{{"keyLengthEdit", "16"}, {"masterPublicKeyEdit", NotOnCurve(64)}} << "未设置临时私钥！"
        << "此框为空，应为十六进制数字，至少 1 字节。";
    // The length is read as a decimal number up to the first character that does not fit, so
    // "0x10" stops at the "x" and gives 0, which is outside 1 to 64.
    QTest::newRow("key length as 0x10") << 9 << Fields{{"keyLengthEdit", "0x10"}} << "未设置协商密钥长度！"
                                        << "应为 1 至 64 的十进制字节数，“0x10”读作 0。";
    QTest::newRow("key length empty") << 9 << Fields{} << "未设置协商密钥长度！"
                                      << "应为 1 至 64 的十进制字节数，此框为空。";
    // Both values have the right number of digits and pass the page's checks, and an empty message
    // is allowed, so this row gets as far as the library call. The detail then explains the value
    // that the call returned.
    QTest::newRow("a point on no curve") << 4
                                         << Fields{{"masterPublicKeyEdit", NotOnCurve(128)},
                                                   {"userPrivateKeyEdit", NotOnCurve(64)}}
                                         << "签名失败！"
                                         << "有输入无法解码：点不在曲线上，或长度不对（返回值 2）。";
}

void PageFrameTest::messagesSayWhatWasExpected() {
    QFETCH(int, page);
    QFETCH(Fields, fields);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    CSM9PageDlg* p = OpenPage(*m_window, page);
    Fill(p, fields);
    // Taken after the boxes are filled, so the comparison at the end sees only what pressing the
    // button changed. A refused operation must not touch any input or output.
    const auto before = Snapshot(p);
    Confirm(p);
    QCOMPARE(m_messages->Details(), QStringList{detail});
    QCOMPARE(m_messages->TakeOne(), message);
    QCOMPARE(Snapshot(p), before);
}

// Works through one signing page from block to block, so each block starts with what the one
// before left in the boxes. Each FileDialogAnswer stands in for the file dialog with a fixed path
// while it is in scope.
void PageFrameTest::openAndSaveFiles() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString binary = dir.filePath(QStringLiteral("message.bin"));
    {
        QFile file(binary);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length is given because the data contains a zero byte: taken as a C string it would
        // end after "hello", with 5 bytes instead of 7.
        file.write(QByteArray("hello\0\xff", 7));
    }
    CSM9PageDlg* sign = OpenPage(*m_window, 4);
    {
        // A message file is its bytes.
        const FileDialogAnswer answer(binary);
        QVERIFY(sign->OpenFromFile(1003));
        QCOMPARE(answer.Asked(), 1);
        QCOMPARE(Text(sign, "messageEdit"), QStringLiteral("68656C6C6F00FF"));
    }
    const QString keyFile = dir.filePath(QStringLiteral("key.hex"));
    const Keys keys = MakeKeys("Alice");
    // The line break after 40 digits is there to show that saving writes the key as one unbroken
    // line, whatever the layout in the box.
    SetText(sign, "userPrivateKeyEdit", keys.ds.left(40) + QStringLiteral("\n") + keys.ds.mid(40));
    {
        // A key is saved as its hexadecimal text with a line end, and read back as it stands.
        const FileDialogAnswer answer(keyFile);
        QVERIFY(sign->SaveToFile(1006));
        QFile file(keyFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), keys.ds.toLatin1() + '\n');
        // The box is emptied before reading, so that the key found in it afterwards can only have
        // come from the file.
        SetText(sign, "userPrivateKeyEdit", QString());
        QVERIFY(sign->OpenFromFile(1006));
        QCOMPARE(Text(sign, "userPrivateKeyEdit"), keys.ds);
    }
    const QString textFile = dir.filePath(QStringLiteral("message.txt"));
    {
        // A message in text mode is saved as its UTF-8 bytes, which read back as the same text.
        SetText(sign, "messageEdit", QString());
        // The box had to be emptied first: it still held 68656C6C6F00FF from the first block, and
        // with the FF in it the switch to text would be refused.
        QVERIFY(sign->SetTextMode(1003, true));
        SetText(sign, "messageEdit", QStringLiteral("原文 text"));
        const FileDialogAnswer answer(textFile);
        QVERIFY(sign->SaveToFile(1003));
        QFile file(textFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // In contrast to a key, a message is saved without an added line end, since that would be
        // one more byte of the message when read back.
        QCOMPARE(file.readAll(), QStringLiteral("原文 text").toUtf8());
        SetText(sign, "messageEdit", QString());
        QVERIFY(sign->OpenFromFile(1003));
        QCOMPARE(Text(sign, "messageEdit"), QStringLiteral("原文 text"));
        // Bytes that are no text switch the box to hexadecimal.
        const FileDialogAnswer binaryAnswer(binary);
        // Two answers are in scope here and the newer one counts: the bytes that arrive are those
        // of message.bin. Reading a file has to succeed even if its content does not suit the mode
        // of the box, so the mode gives way.
        QVERIFY(sign->OpenFromFile(1003));
        QVERIFY(!sign->IsTextMode(1003));
        QCOMPARE(Text(sign, "messageEdit"), QStringLiteral("68656C6C6F00FF"));
    }
    {
        // The directory "missing" does not exist, so the file cannot be opened. The box must keep
        // the content of the block before instead of being emptied.
        const FileDialogAnswer answer(dir.filePath(QStringLiteral("missing/none.bin")));
        QVERIFY(!sign->OpenFromFile(1003));
        QCOMPARE(m_messages->TakeOne(), QStringLiteral("无法读取文件！"));
        QCOMPARE(Text(sign, "messageEdit"), QStringLiteral("68656C6C6F00FF"));
    }
}

// An empty path is what a file dialog returns when the user closes it. Being asked twice shows
// that both dialogs really came up; cancelling is no error, so no message may appear.
void PageFrameTest::fileDialogCancelledChangesNothing() {
    CSM9PageDlg* encrypt = OpenPage(*m_window, 2);
    SetText(encrypt, "plaintextEdit", QStringLiteral("0102"));
    const FileDialogAnswer cancelled{QString()};
    QVERIFY(!encrypt->OpenFromFile(1003));
    QVERIFY(!encrypt->SaveToFile(1003));
    QCOMPARE(cancelled.Asked(), 2);
    QCOMPARE(Text(encrypt, "plaintextEdit"), QStringLiteral("0102"));
    QVERIFY(m_messages->Messages().isEmpty());
}

// Each row fills a page and gives the exact command expected for it. Private keys and the
// ephemeral secret appear only as names of files, while public keys, identities, messages and
// signatures stand in the command itself. A box in text mode uses the option ending in "-text".
void PageFrameTest::commandLines_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QStringList>("textBoxes");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("command");
    const QString k32 = QString(64, 'A');
    const QString k64 = QString(128, 'B');
    const QString k128 = QString(256, 'C');
    QTest::newRow("genmaster") << 0 << Fields{} << QStringList{} << 0 << 0 << "sm9 genmaster";
    // Spaces and line breaks are dropped but the case of the digits is kept: "41 6c\n69" becomes
    // 416c69.
    QTest::newRow("userkey, hexadecimal with spaces")
        << 1 << Fields{{"masterPrivateKeyEdit", k32}, {"userIdEdit", "41 6c\n69"}} << QStringList{} << 0 << 0
        << "sm9 userkey --msk-file master-private-key.hex --id 416c69";
    // The space calls for quotes, and a single quote cannot stand inside single quotes in the
    // shell. So the quoted part is closed, an escaped quote follows and a new quoted part begins;
    // the doubled backslash is C++ spelling for one.
    QTest::newRow("userkey, text with a quote")
        << 1 << Fields{{"masterPrivateKeyEdit", k32}, {"userIdEdit", "O'Neil 张"}} << QStringList{"userIdEdit"} << 0
        << 0 << "sm9 userkey --msk-file master-private-key.hex --id-text 'O'\\''Neil 张'";
    // An empty value is written as '' so that the option keeps its argument. Left out, the next
    // word, --mode, would be taken for the message. "Bob" needs no quotes.
    QTest::newRow("encrypt in SM4 mode, empty message")
        << 2 << Fields{{"masterPublicKeyEdit", k64}, {"userIdEdit", "Bob"}} << QStringList{"userIdEdit"} << 1 << 0
        << "sm9 encrypt --ppube " + k64 + " --id-text Bob --msg '' --mode sm4";
    QTest::newRow("decrypt in reading order")
        << 3 << Fields{{"masterPublicKeyEdit", k64}, {"ciphertextEdit", "0102"}, {"userPrivateKeyEdit", k128}}
        << QStringList{} << 0 << 0 << "sm9 decrypt --ppube " + k64 + " --ct 0102 --key-file user-private-key.hex --id '' --mode kdf";
    QTest::newRow("verify")
        << 5
        << Fields{{"masterPublicKeyEdit", k128}, {"userIdEdit", "41"}, {"messageEdit", "hi"}, {"signatureEdit", "12"}}
        << QStringList{"messageEdit"} << 0 << 0 << "sm9 verify --ppubs " + k128 + " --id 41 --msg-text hi --sig 12";
    // Two kinds of empty box side by side: the encapsulation has a fixed size and is written out
    // as 128 zero digits for 64 bytes, while the identity may have any length and stays ''.
    QTest::newRow("unwrap with an empty encapsulation")
        << 7 << Fields{{"masterPublicKeyEdit", k64}, {"userPrivateKeyEdit", k128}} << QStringList{} << 0 << 0
        << "sm9 unwrap --ppube " + k64 + " --enc " + QString(128, '0') + " --key-file user-private-key.hex --id ''";
    // The length skips the leading space and ends at the first character that is no digit, so " 16
    // bytes" gives 16. One identity is in text mode and the other is not, so each has to get the
    // option that fits its own box.
    QTest::newRow("kx as responder, length read as C does")
        << 9
        << Fields{{"keyLengthEdit", " 16 bytes"},
                  {"masterPublicKeyEdit", k64},
                  {"ephemeralSecretEdit", "0A"},
                  {"exchangeKeyEdit", k128},
                  {"raEdit", k64},
                  {"rbEdit", k64},
                  {"idaEdit", "Alice"},
                  {"idbEdit", "426F62"}}
        << QStringList{"idaEdit"} << 0 << 1
        << "sm9 kx --klen 16 --ppube " + k64 + " --r-file alice-ephemeral-secret.hex --key-file alice-exchange-key.hex --ra " + k64 + " --rb " + k64 +
               " --ida-text Alice --idb 426F62 --role responder";
}

void PageFrameTest::commandLines() {
    QFETCH(int, page);
    QFETCH(Fields, fields);
    QFETCH(QStringList, textBoxes);
    QFETCH(int, mode);
    QFETCH(int, role);
    QFETCH(QString, command);
    // Both choices are made in each row, also on pages that do not use them; there they must leave
    // no trace in the command.
    ChooseCipherMode(*m_window, mode);
    ChooseKeyExchangeRole(*m_window, role);
    CSM9PageDlg* p = OpenPage(*m_window, page);
    for (const QString& box : textBoxes) {
        // Before filling, because a box that already holds "hi" or "Alice" as hexadecimal could
        // not be switched to text.
        QVERIFY(p->SetTextMode(IdOf(p, box), true));
    }
    Fill(p, fields);
    QCOMPARE(p->CommandLine(), command);
    // The button copies it and shows it.
    QTest::mouseClick(p->CommandButton(), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), command);
    // The first line of what it shows is the command, the notes on the files to save follow.
    QCOMPARE(m_messages->Details().size(), 1);
    QCOMPARE(m_messages->Details().front().section(QLatin1Char('\n'), 0, 0), command);
    // Each "-file" option needs one note telling the user which value to save under that name:
    // none for genmaster, one for userkey, two for the key exchange with its secret and its key.
    QCOMPARE(m_messages->Details().front().count(QStringLiteral("保存为")), command.count(QStringLiteral("-file ")));
}

// What the window shows as a command does what the window does: the verify page with the standard's example
// (identity and message as text), run by sm9 through the shell, prints "valid".
void PageFrameTest::copiedCommandVerifiesTheExample() {
    CSM9PageDlg* verify = OpenPage(*m_window, 5);
    QVERIFY(verify->SetTextMode(1004, true));
    QVERIFY(verify->SetTextMode(1003, true));
    Fill(verify, {{"masterPublicKeyEdit", FromVector("MasterPublicKeySign")},
                  {"userIdEdit", "Alice"},
                  {"messageEdit", "Chinese IBS standard"},
                  {"signatureEdit", FromVector("Signature")}});
    Confirm(verify);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("验证成功！"));
    // The program name is static and so shared by all pages. It is set only while the command is
    // built and cleared before the next check, because a failed check would leave the test with
    // the path still in place.
    CSM9PageDlg::SetSm9Program(QStringLiteral(QUORVANE_SM9_PATH));
    const QString command = verify->CommandLine();
    CSM9PageDlg::SetSm9Program(QString());
    QVERIFY(command.startsWith(ShellQuote(QStringLiteral(QUORVANE_SM9_PATH)) + QLatin1Char(' ')));
    QProcess shell;
    // The command goes through a real shell instead of being split here, so the quoting of the
    // path and of the message with its spaces is tested too.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), QStringLiteral("valid\n"));
    QCOMPARE(shell.exitCode(), 0);
}

// The added sizes are primes, so the extra height does not divide evenly into lines and the layout
// has to put the remaining pixels somewhere outside the boxes. The row with no growth checks the
// default size by the same rules.
void PageFrameTest::growingKeepsWholeLines_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QSize>("grow");
    for (int i = 0; i < CquorvaneDlg::kPageCount; ++i) {
        QTest::addRow("page %d, default size", i) << i << QSize(0, 0);
        QTest::addRow("page %d, wider and taller", i) << i << QSize(317, 233);
        QTest::addRow("page %d, taller only", i) << i << QSize(0, 151);
    }
}

void PageFrameTest::growingKeepsWholeLines() {
    QFETCH(int, page);
    QFETCH(QSize, grow);
    CSM9PageDlg* p = OpenPage(*m_window, page);
    std::map<QString, QRect> before;
    for (const QPlainTextEdit* edit : p->findChildren<QPlainTextEdit*>()) {
        // Recorded at the default size, before the window is resized, as the base for the checks
        // that no box shrinks.
        before[edit->objectName()] = edit->geometry();
    }
    const auto* scroll = p->findChild<QScrollArea*>(QStringLiteral("pageScroll"));
    const QWidget* area = p->findChild<QWidget*>(QStringLiteral("pageArea"));
    // A page that scrolls at the default size (boxes tall enough for their whole values) has boxes a scroll
    // bar narrower: given the width back, a box sized for its whole value may need a line less.
    const bool scrolledBefore = area->height() > scroll->viewport()->height();
    m_window->resize(m_window->DefaultSize() + grow);
    QCOMPARE(m_window->size(), m_window->DefaultSize() + grow);
    // Lets the pending resize and layout events run, so that the geometry read below is the final
    // one.
    QApplication::processEvents();
    QCOMPARE(scroll->size(), CSM9PageDlg::PageRect(*m_window->Tabs(), m_window->Tabs()->size()).size());
    // A page lower than its scroll area has to fill it completely; a taller one keeps its own
    // height and is scrolled.
    if (area->height() <= scroll->height()) {
        QCOMPARE(area->size(), scroll->size());
    }
    const auto edits = p->findChildren<QPlainTextEdit*>();
    for (const QPlainTextEdit* edit : edits) {
        QString why;
        QVERIFY2(ShowsWholeLines(edit, &why), qPrintable(why));
        const QRect now = edit->geometry();
        // Every box stays inside the page area, and none shrinks.
        QVERIFY2(area->rect().contains(now), qPrintable(edit->objectName()));
        QVERIFY(now.width() >= before[edit->objectName()].width());
        // One pixel less is accepted, because the pixel or so beyond the whole lines can round
        // differently at another size. A page that had a scroll bar before is exempt for the
        // reason given above.
        QVERIFY(now.height() >= before[edit->objectName()].height() - 1 || scrolledBefore);
        if (grow.width() > 0) {
            QVERIFY2(now.width() > before[edit->objectName()].width(), qPrintable(edit->objectName()));
        }
        // No two boxes overlap.
        for (const QPlainTextEdit* other : edits) {
            // The box itself is left out, since a rectangle overlaps with itself.
            QVERIFY2(other == edit || !other->geometry().intersects(now),
                     qPrintable(edit->objectName() + " / " + other->objectName()));
        }
    }
    // The buttons stay inside the page, below the boxes above them.
    QVERIFY(area->rect().contains(p->ConfirmButton()->geometry()));
    QVERIFY(!p->ConfirmButton()->geometry().intersects(p->CommandButton()->geometry()));
}

void PageFrameTest::noStripAroundTheBoxes_data() {
    QTest::addColumn<int>("page");
    for (int i = 0; i < CquorvaneDlg::kPageCount; ++i) {
        QTest::addRow("page %d", i) << i;
    }
}

// A group box shows its caption and nothing else: beside and below its box the page's own background shows,
// with no frame and no filled strip.
void PageFrameTest::noStripAroundTheBoxes() {
    // Takes a picture of the page and compares pixels, because a frame or fill drawn by the style
    // cannot be seen in any property of the group box.
    QFETCH(int, page);
    CSM9PageDlg* p = OpenPage(*m_window, page);
    QWidget* area = p->findChild<QWidget*>(QStringLiteral("pageArea"));
    const QImage image = area->grab().toImage();
    // The pixel near the top left corner serves as the background colour, so nothing may be placed
    // or drawn in that corner of a page.
    const QRgb background = image.pixel(2, 2);
    int checked = 0;
    for (const QGroupBox* group : area->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        const QRect g = group->geometry();
        // The box of this group: the edit box whose top lies inside it.
        for (const QPlainTextEdit* edit : area->findChildren<QPlainTextEdit*>(Qt::FindDirectChildrenOnly)) {
            const QRect e = edit->geometry();
            // Box and group are both direct children of the page area, so the pair is found by
            // position: the middle of the box's top edge has to lie inside the group.
            if (!g.contains(QPoint(e.center().x(), e.top()))) {
                continue;
            }
            // QRect counts its bottom and right edge as inside. With a box ending at 95 and a
            // group ending at 99, the strip starts at 96 and is 99 - 95 = 4 rows high. If the box
            // reaches the group's edge or beyond, the strip is empty and the loops skip it.
            const QRect below(g.left(), e.bottom() + 1, g.width(), g.bottom() - e.bottom());
            const QRect right(e.right() + 1, e.top(), g.right() - e.right(), e.height());
            for (const QRect& strip : {below, right}) {
                for (int y = strip.top(); y <= strip.bottom(); ++y) {
                    for (int x = strip.left(); x <= strip.right(); ++x) {
                        const QWidget* at = area->childAt(x, y);
                        // Only bare page or the group itself is compared. Labels, buttons and
                        // neighbouring boxes that lie in the strip have colours of their own and
                        // are passed over.
                        if (image.rect().contains(x, y) && (at == nullptr || at == group)) {
                            QVERIFY2(image.pixel(x, y) == background,
                                     qPrintable(QStringLiteral("%1 at %2,%3").arg(group->title()).arg(x).arg(y)));
                            ++checked;
                        }
                    }
                }
            }
        }
    }
    // Without this, a page on which no box matched a group, or no strip was visible, would pass
    // without a single comparison.
    QVERIFY(checked > 0);
}

// The lists hold what Tab stops at, from top to bottom. Boxes for results are included, so that
// they can be reached and copied from the keyboard, and the command button comes before the
// confirm button.
void PageFrameTest::tabOrderIsReadingOrder_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("order");
    const QString command = QStringLiteral("commandButton");
    const QString confirm = QStringLiteral("confirmButton");
    QTest::newRow("生成主密钥") << 0
                                << QStringList{"masterPrivateKeyEdit", "masterPublicKeyG1Edit", "masterPublicKeyG2Edit",
                                               command, confirm};
    QTest::newRow("计算私钥") << 1
                              << QStringList{"masterPrivateKeyEdit", "userIdEdit", "signKeyEdit", "exchangeKeyEdit",
                                             "encryptKeyEdit",       command,      confirm};
    QTest::newRow("加密") << 2 << QStringList{"masterPublicKeyEdit", "userIdEdit", "plaintextEdit",
                                              "ciphertextEdit",      command,      confirm};
    QTest::newRow("解密") << 3 << QStringList{"masterPublicKeyEdit",
                                              "userPrivateKeyEdit",
                                              "userIdEdit",
                                              "ciphertextEdit",
                                              "plaintextEdit",
                                              command,
                                              confirm};
    QTest::newRow("签名")
        << 4
        << QStringList{"masterPublicKeyEdit", "userPrivateKeyEdit", "messageEdit", "signatureEdit", command, confirm};
    QTest::newRow("验证") << 5 << QStringList{"masterPublicKeyEdit", "userIdEdit", "messageEdit",
                                              "signatureEdit",       command,      confirm};
    QTest::newRow("封装") << 6
                          << QStringList{
                                 "masterPublicKeyEdit", "userIdEdit", "encapsulationEdit", "keyEdit", command, confirm};
    QTest::newRow("解封") << 7 << QStringList{"masterPublicKeyEdit",
                                              "userPrivateKeyEdit",
                                              "userIdEdit",
                                              "encapsulationEdit",
                                              "keyEdit",
                                              command,
                                              confirm};
    QTest::newRow("密钥交换预处理") << 8 << QStringList{"masterPublicKeyEdit", "peerIdEdit", "ephemeralSecretEdit",
                                                        "ephemeralPointEdit",  command,      confirm};
    QTest::newRow("密钥交换")
        << 9
        << QStringList{"masterPublicKeyEdit",    "keyLengthEdit", "idaEdit", "idbEdit",       "exchangeKeyEdit",
                       "ephemeralSecretEdit",    "raEdit",        "rbEdit",  "agreedKeyEdit", "firstConfirmationEdit",
                       "secondConfirmationEdit", "roleSelector",  command,   confirm};
}

// Follows the focus chain from the first expected widget and collects names until there are as
// many as expected. A missing, extra or swapped stop shifts the names and makes the comparison
// fail.
void PageFrameTest::tabOrderIsReadingOrder() {
    QFETCH(int, page);
    QFETCH(QStringList, order);
    CSM9PageDlg* p = OpenPage(*m_window, page);
    QStringList chain;
    QWidget* w = p->findChild<QWidget*>(order.front());
    QVERIFY(w);
    // The chain is a ring that runs through the whole window and has no end, so the count of 400
    // steps stops the walk when too few stops are found.
    for (int guard = 0; w != nullptr && guard < 400 && chain.size() < order.size(); ++guard) {
        // Widgets outside the page, those Tab does not stop at and unnamed inner parts are
        // skipped. The text switches have names but are not in the expected lists, so the test
        // fails if Tab begins to stop at them.
        if (p->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty()) {
            chain << w->objectName();
        }
        w = w->nextInFocusChain();
    }
    QCOMPARE(chain, order);
}

// Tab pressed in the master private key box of the user-key page goes to the identity, the next box down.
void PageFrameTest::tabFromTheMasterKeyReachesTheIdentity() {
    CSM9PageDlg* calc = OpenPage(*m_window, 1);
    // Qt reports a focus widget only while one of the application's windows is active, so without
    // this the first comparison would find null.
    QApplication::setActiveWindow(m_window.get());
    QPlainTextEdit* msk = calc->Edit(1004);
    msk->setFocus();
    QCOMPARE(QApplication::focusWidget(), msk);
    QTest::keyClick(msk, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), calc->Edit(1003));
    QTest::keyClick(calc->Edit(1003), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), calc->Edit(1002));
    QVERIFY(msk->toPlainText().isEmpty()); // Tab moved the focus and typed nothing
}

// The panel shows the lines that the library wrote to the sink during the last operation, no more and no
// fewer, and standard output gets the same lines.
void PageFrameTest::traceShowsTheLinesOfOneOperation() {
    // The lines of one verification, recorded straight from the entry point.
    QStringList direct;
    // The sink is a plain function pointer, so the lambda captures nothing and gets the list
    // through the user argument. This takes the lines away from the window made in init until the
    // new window below puts its own sink in place.
    SM9_SetTraceSink(
        [](const char* line, void* user) { *static_cast<QStringList*>(user) << QString::fromLatin1(line); }, &direct);
    const QByteArray ppubs = Bytes(FromVector("MasterPublicKeySign"));
    const QByteArray sig = Bytes(FromVector("Signature"));
    const QByteArray id("Alice");
    const QByteArray msg("Chinese IBS standard");
    // Verification uses no random numbers, so the same input writes the same lines each time. That
    // makes this direct call a valid pattern for what the page has to show later.
    QCOMPARE(SM9_Verify(U(ppubs), U(id), N(id), U(msg), N(msg), U(sig)), SM9_OK);
    QVERIFY(direct.size() > 3);

    // A window made now installs its own sink.
    m_window = MakeWindow();
    QStringList echoed;
    // Collects the lines that would otherwise go to standard output. The text is taken with its
    // length, because a string_view need not end in a zero byte.
    m_window->Trace().SetEcho([&](std::string_view line) { echoed << QString::fromLatin1(line.data(), line.size()); });
    m_window->ShowTracePanel(true);
    auto* view = m_window->findChild<QPlainTextEdit*>(QStringLiteral("traceView"));
    QVERIFY(view && view->isVisible() && view->isReadOnly());
    QString why;
    QVERIFY2(ShowsWholeLines(view, &why), qPrintable(why));

    // An operation before: its lines are gone once the next one has run.
    Confirm(OpenPage(*m_window, 0));
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("生成主密钥成功！"));
    QVERIFY(!view->toPlainText().isEmpty());
    // The panel starts anew with each operation, but this list only grows, so the lines of the key
    // generation have to be removed by hand before the comparison.
    echoed.clear();

    CSM9PageDlg* verify = OpenPage(*m_window, 5);
    Fill(verify, {{"masterPublicKeyEdit", FromVector("MasterPublicKeySign")},
                  {"userIdEdit", HexOf("Alice")},
                  {"messageEdit", HexOf("Chinese IBS standard")},
                  {"signatureEdit", FromVector("Signature")}});
    Confirm(verify);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("验证成功！"));
    // The stored lines, the text on screen and the echo are compared with the direct call one by
    // one, so a failure tells which of the three went wrong.
    QCOMPARE(m_window->Trace().Lines(), direct);
    QCOMPARE(view->toPlainText(), direct.join(QLatin1Char('\n')));
    QCOMPARE(echoed, direct);

    // Selectable and copyable.
    QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("traceCopyButton")), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), direct.join(QLatin1Char('\n')));
    // A refused operation calls nothing and leaves the panel as it was.
    SetText(verify, "signatureEdit", QString());
    // The empty signature is noticed when the page checks its input, before the library is called.
    // The panel therefore still belongs to the last operation that really ran.
    Confirm(verify);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("未设置签名值！"));
    QCOMPARE(view->toPlainText(), direct.join(QLatin1Char('\n')));
    // Clearing empties it.
    QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("traceClearButton")), Qt::LeftButton);
    QVERIFY(view->toPlainText().isEmpty());
    QVERIFY(m_window->Trace().Lines().isEmpty());
    m_window->ShowTracePanel(false);
}

// Standard output gets each trace line with its line end, as it did before the panel.
void PageFrameTest::traceStillGoesToStandardOutput() {
    m_window->Trace().SetEcho({}); // the window's own echo: standard output
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("stdout.txt")).toLocal8Bit();
    // Output still waiting in the buffer is written now; otherwise it would end up in the file and
    // spoil the exact comparison at the end.
    std::fflush(stdout);
    // Keeps a second descriptor for the real standard output, which is the only way back to it
    // once descriptor 1 points to the file.
    const int saved = dup(STDOUT_FILENO);
    const int file = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(saved >= 0 && file >= 0);
    // From here until the descriptor is restored there is no check: a failing one would return
    // with standard output still redirected, and Qt Test's own report would go to the file.
    dup2(file, STDOUT_FILENO);
    close(file);
    CSM9PageDlg* gen = OpenPage(*m_window, 0);
    gen->ConfirmButton()->click();
    // The trace may still be in the buffer of stdout. It has to be written before the descriptor
    // changes back, or it would miss the file.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("生成主密钥成功！"));

    QFile written(QString::fromLocal8Bit(path));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray output = written.readAll();
    QVERIFY(!m_window->Trace().Lines().isEmpty());
    // Compares the whole file, so the lines must be complete, in order and each with its own line
    // end, and nothing else may be printed during the operation. The check before it rules out a
    // match between two empty traces.
    QCOMPARE(QString::fromLatin1(output), m_window->Trace().Lines().join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// Supplies main with the application object that widgets need, then runs the private slots as
// tests. The moc file is included below because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(PageFrameTest)
#include "tst_page_frame.moc"
