// SPDX-License-Identifier: Apache-2.0
// Large data: a box loaded from a large file stands for the file (a summary, its bytes not read), and the
// encryption, decryption, signature and verification pages read it from there a piece at a time, writing a
// large result to a file chosen when the operation starts. Checked here: the result matches the one-shot entry
// points; a large file goes out and back bit for bit while the process's peak memory stays far below the
// file's size; the progress bar counts the bytes up to the total while the window goes on; and 取消 stops the
// work within a moment, leaving no file behind.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <string>

#include "gui_test_support.h"
#include "quorvane/sm9_api.h"

using namespace guitest;

namespace {

constexpr qsizetype kMiB = qsizetype{1} << 20;

// A kB figure of /proc/self/status ("VmHWM", "VmRSS").
qint64 StatusKilobytes(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(name) + ':')) {
            return line.mid(qstrlen(name) + 1).trimmed().split(' ').front().toLongLong();
        }
    }
    return -1;
}

// Starts a new peak: the high-water mark is set back to the present size (Linux's clear_refs 5).
bool ResetPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// A file of `size` bytes in which every 4-byte word holds its own offset, so that a piece out of place, lost
// or repeated shows.
void WritePattern(const QString& path, qsizetype size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    QByteArray block(kMiB, '\0');
    for (qsizetype at = 0; at < size; at += block.size()) {
        for (qsizetype i = 0; i < block.size(); i += 4) {
            const auto word = static_cast<quint32>(at + i);
            std::memcpy(block.data() + i, &word, 4);
        }
        file.write(block.constData(), std::min(block.size(), size - at));
    }
}

// Whether two files hold the same bytes, compared a piece at a time.
bool SameFiles(const QString& a, const QString& b) {
    QFile x(a);
    QFile y(b);
    if (!x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly) || x.size() != y.size()) {
        return false;
    }
    while (!x.atEnd()) {
        if (x.read(kMiB) != y.read(kMiB)) {
            return false;
        }
    }
    return true;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LargeDataTest final : public PageTest {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() {
        g_cipherMode = 0;
        OpenFresh(2);
    }
    void cleanup() {
        CloseWindow();
        g_cipherMode = 0;
    }
    void streamedResultsMatchTheEntryPoints_data();
    void streamedResultsMatchTheEntryPoints();
    void refusedCiphertextFiles_data();
    void refusedCiphertextFiles();
    void largeFileRoundTripsInConstantMemory();
    void cancelStopsTheWorkAndLeavesNoFile_data();
    void cancelStopsTheWorkAndLeavesNoFile();
    void signatureOfALargeFileVerifies();
    void streamedOperationSaysItIsNotTraced();

private:
    void FillEncrypt(CSM9PageDlg* page);
    CSM9PageDlg* OpenDecrypt();
    // Loads `input` into the page's 1003 box and confirms, the result going to `output` (removed first).
    static void RunOnFile(CSM9PageDlg* page, const QString& input, const QString& output);
    // The DER of a raw ciphertext C1 || C3 || C2 with its EnType.
    static bool WriteDer(const QString& path, int enType, const QByteArray& raw);
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    Keys m_keys;
    QTemporaryDir m_dir;
};

void LargeDataTest::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_keys = MakeKeys("Bob");
}

void LargeDataTest::FillEncrypt(CSM9PageDlg* page) {
    Fill(page, {{"masterPublicKeyEdit", m_keys.ppube}, {"userIdEdit", HexOf("Bob")}});
}

CSM9PageDlg* LargeDataTest::OpenDecrypt() {
    CSM9PageDlg* decrypt = OpenPage(*m_window, 3);
    Fill(decrypt, {{"masterPublicKeyEdit", m_keys.ppube}, {"userPrivateKeyEdit", m_keys.de03}, {"userIdEdit", HexOf("Bob")}});
    return decrypt;
}

void LargeDataTest::RunOnFile(CSM9PageDlg* page, const QString& input, const QString& output) {
    QVERIFY(page->LoadFile(1003, input));
    QFile::remove(output);
    const FileDialogAnswer answer(output);
    Confirm(page);
    QCOMPARE(answer.Asked(), 1);
}

void LargeDataTest::streamedResultsMatchTheEntryPoints_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("size");
    // Just above the summary threshold, and sizes that are and are not whole SM4 blocks and pieces.
    QTest::newRow("kdf 64 KiB + 1") << 0 << int(CSM9PageDlg::kSummaryBytes + 1);
    QTest::newRow("sm4 64 KiB + 1") << 1 << int(CSM9PageDlg::kSummaryBytes + 1);
    QTest::newRow("kdf 3 MiB + 5") << 0 << int(3 * kMiB + 5);
    QTest::newRow("sm4 2 MiB") << 1 << int(2 * kMiB);
}

// The ciphertext written from the file decrypts with the one-shot SM9_Decrypt to the file's bytes, and a
// ciphertext of the one-shot SM9_Encrypt decrypts on the page from its file: the streams and the entry points
// agree in both directions and both modes.
void LargeDataTest::streamedResultsMatchTheEntryPoints() {
    QFETCH(int, mode);
    QFETCH(int, size);
    ChooseCipherMode(*m_window, mode);
    const QString plain = Path("plain.bin");
    const QString ct = Path("ct.bin");
    WritePattern(plain, size);
    FillEncrypt(m_page);
    RunOnFile(m_page, plain, ct);
    QCOMPARE(m_page->HeldFile(1003), QFileInfo(plain).absoluteFilePath());
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("加密成功！"));
    QCOMPARE(m_page->HeldFile(1002), QFileInfo(ct).absoluteFilePath());
    QVERIFY(Text(m_page, "ciphertextEdit").contains(QString::number(QFileInfo(ct).size())));

    const QByteArray message = ReadAll(plain);
    const QByteArray ciphertext = ReadAll(ct);
    const QByteArray ppube = Bytes(m_keys.ppube);
    const QByteArray de03 = Bytes(m_keys.de03);
    QByteArray back(ciphertext.size(), '\0');
    int backLen = N(back);
    QCOMPARE(SM9_DecryptEx(mode, U(ppube), U(de03), reinterpret_cast<const unsigned char*>("Bob"), 3, U(ciphertext),
                           N(ciphertext), reinterpret_cast<unsigned char*>(back.data()), &backLen),
             SM9_OK);
    back.truncate(backLen);
    QVERIFY(back == message);

    // The other way: the entry point's ciphertext, decrypted on the page from its file.
    QByteArray oneShot(size + 112, '\0');
    int oneShotLen = N(oneShot);
    QCOMPARE(SM9_EncryptEx(mode, U(ppube), reinterpret_cast<const unsigned char*>("Bob"), 3, U(message), N(message),
                           reinterpret_cast<unsigned char*>(oneShot.data()), &oneShotLen),
             SM9_OK);
    oneShot.truncate(oneShotLen);
    const QString oneShotPath = Path("one-shot-ct.bin");
    QFile file(oneShotPath);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(oneShot) == oneShot.size());
    file.close();
    CSM9PageDlg* decrypt = OpenDecrypt();
    const QString out = Path("back.bin");
    RunOnFile(decrypt, oneShotPath, out);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("解密成功！"));
    QVERIFY(SameFiles(plain, out));
    // A plaintext is the owner's alone.
    QCOMPARE(QFileInfo(out).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());

    // The same ciphertext in DER, as sm9 convert writes it: read from its head, C2 in pieces.
    const QString der = Path("one-shot-ct.der");
    QVERIFY(WriteDer(der, mode, oneShot));
    RunOnFile(decrypt, der, out);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("解密成功！"));
    QVERIFY(SameFiles(plain, out));
}

bool LargeDataTest::WriteDer(const QString& path, int enType, const QByteArray& raw) {
    SM9Bytes head;
    std::string error;
    if (!SM9CiphertextDerPrefix(enType, U(raw), static_cast<std::uint64_t>(raw.size() - 96), head, error)) {
        return false;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(head.data()), static_cast<qint64>(head.size())) ==
               static_cast<qint64>(head.size()) &&
           file.write(raw.mid(96)) == raw.size() - 96;
}

void LargeDataTest::refusedCiphertextFiles_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("detail");
    QTest::newRow("hexadecimal text")
        << "hex" << "文件看来是 PEM 或十六进制文本；这样大的密文文件须为原始形式（C1‖C3‖C2）或 DER。";
    QTest::newRow("DER of the other mode") << "der" << "DER 密文的 EnType 为 1，与所选的加密模式不同。";
    QTest::newRow("C3 changed") << "raw" << "密文的校验值不符：私钥、用户ID或加密模式与加密时不同，或密文有改动（返回值 -1）";
}

// A large ciphertext file that cannot be decrypted: 解密失败！ with what is wrong, and no plaintext file.
void LargeDataTest::refusedCiphertextFiles() {
    QFETCH(QString, form);
    QFETCH(QString, detail);
    QByteArray message(CSM9PageDlg::kSummaryBytes * 2, 'm');
    QByteArray ct(message.size() + 112, '\0');
    int ctLen = N(ct);
    QCOMPARE(SM9_EncryptEx(1, U(Bytes(m_keys.ppube)), reinterpret_cast<const unsigned char*>("Bob"), 3, U(message),
                           N(message), reinterpret_cast<unsigned char*>(ct.data()), &ctLen),
             SM9_OK);
    ct.truncate(ctLen);
    const QString path = Path("refused.ct");
    QFile::remove(path);
    if (form == QStringLiteral("der")) {
        QVERIFY(WriteDer(path, 1, ct));
    } else {
        if (form == QStringLiteral("raw")) {
            ct[64] = static_cast<char>(ct[64] ^ 1);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(form == QStringLiteral("hex") ? ct.toHex() : ct);
    }
    ChooseCipherMode(*m_window, form == QStringLiteral("raw") ? 1 : 0);
    CSM9PageDlg* decrypt = OpenDecrypt();
    const QString out = Path("refused.out");
    RunOnFile(decrypt, path, out);
    QCOMPARE(m_messages->Details(), QStringList{detail});
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("解密失败！"));
    // Neither the target nor the temporary file the plaintext went into.
    QVERIFY(!QFileInfo::exists(out));
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral(".refused.out*")}, QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(!decrypt->HoldsSummary(1002));
}

// 128 MiB out and back through the window in the SM4 mode: bit for bit, with the progress bar counting up to the
// total, the window's timers firing throughout, and the peak memory of the process a small part of the file.
void LargeDataTest::largeFileRoundTripsInConstantMemory() {
    const qsizetype size = 128 * kMiB;
    const QString plain = Path("large.bin");
    const QString ct = Path("large.ct");
    const QString back = Path("large.back");
    WritePattern(plain, size);
    ChooseCipherMode(*m_window, 1);
    FillEncrypt(m_page);

    QVERIFY(ResetPeakMemory());
    const qint64 before = StatusKilobytes("VmRSS");
    QVERIFY(m_page->LoadFile(1003, plain));
    QVERIFY(Text(m_page, "plaintextEdit").size() < 1000);

    auto* bar = m_page->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    QList<int> values;
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) { values << value; });
    // The bytes done are written beside the bar, whole and clear of it (inside it they ran across its chunk).
    const auto* doneText = m_page->findChild<QLabel*>(QStringLiteral("progressText"));
    QVERIFY(doneText != nullptr);
    QString doneSeen;
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] {
        ++ticks;
        if (bar->isVisible() && bar->value() > 0 && doneText->isVisible() && !bar->isTextVisible() &&
            doneText->width() >= doneText->fontMetrics().horizontalAdvance(doneText->text()) &&
            !doneText->geometry().intersects(bar->geometry())) {
            doneSeen = doneText->text();
        }
    });
    tick.start(20);
    {
        const FileDialogAnswer answer(ct);
        Confirm(m_page);
    }
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("加密成功！"));
    QCOMPARE(QFileInfo(ct).size(), 96 + 16 * (size / 16 + 1));
    // Up in steps, through at least one between the ends, to the total.
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QVERIFY(std::any_of(values.begin(), values.end(), [bar](int v) { return v > 0 && v < bar->maximum(); }));
    QCOMPARE(values.back(), bar->maximum());
    // The window's own timer went on firing (an operation on the interface thread would have stopped it).
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    QVERIFY2(doneSeen.contains(QStringLiteral(" / 128.0 MB  (")), qPrintable(doneSeen));

    CSM9PageDlg* decrypt = OpenDecrypt();
    RunOnFile(decrypt, ct, back);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("解密成功！"));
    const qint64 peak = StatusKilobytes("VmHWM");
    QVERIFY(SameFiles(plain, back));
    // Pieces of a megabyte: the peak grows by a few of them, where holding the file would take 128 MiB or more.
    const qint64 growth = peak - before;
    QVERIFY2(growth < size / 1024 / 8, qPrintable(QStringLiteral("peak memory grew by %1 kB").arg(growth)));
}

void LargeDataTest::cancelStopsTheWorkAndLeavesNoFile_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("取消") << false;
    QTest::newRow("Escape") << true;
}

// 取消 (or Escape) during a 1 GiB encryption (a sparse file: no disk is used for it) stops the work before its
// next piece: the page waits only for that, says so, and leaves neither the target nor a temporary file.
void LargeDataTest::cancelStopsTheWorkAndLeavesNoFile() {
    QFETCH(bool, escape);
    const QString folder = Path("cancel");
    QVERIFY(QDir().mkpath(folder));
    const QString plain = QDir(folder).filePath(QStringLiteral("huge.bin"));
    QFile huge(plain);
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(1024 * kMiB));
    huge.close();
    const QString ct = QDir(folder).filePath(QStringLiteral("huge.ct"));
    FillEncrypt(m_page);
    QVERIFY(m_page->LoadFile(1003, plain));

    auto* bar = m_page->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    QElapsedTimer sinceCancel;
    int valueAtCancel = -1;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] {
        if (!sinceCancel.isValid() && bar->isVisible() && bar->value() > 0) {
            valueAtCancel = bar->value();
            sinceCancel.start();
            if (escape) {
                QTest::keyClick(m_page->Edit(1005), Qt::Key_Escape);
            } else {
                QTest::mouseClick(m_page->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
            }
        }
    });
    tick.start(20);
    {
        const FileDialogAnswer answer(ct);
        Confirm(m_page);
    }
    QVERIFY(sinceCancel.isValid());
    // Stopped long before the end of the file: a piece or two after the click.
    QVERIFY2(sinceCancel.elapsed() < 2000, qPrintable(QString::number(sinceCancel.elapsed())));
    QVERIFY(valueAtCancel < bar->maximum() / 2);
    QVERIFY(m_messages->Messages().isEmpty());
    QCOMPARE(m_page->StatusText(), QStringLiteral("已取消。  运算的结果不写入。"));
    QVERIFY(!m_page->HoldsSummary(1002));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("huge.bin")});
    QVERIFY(m_page->ConfirmButton()->isEnabled());
    QVERIFY(!CSM9PageDlg::OperationRunning());
}

// A signature made from a large file verifies from the file on the verify page and with the one-shot
// SM9_Verify over its bytes; one byte changed in the file makes it fail.
void LargeDataTest::signatureOfALargeFileVerifies() {
    const QString message = Path("signed.bin");
    WritePattern(message, 5 * kMiB + 3);
    CSM9PageDlg* sign = OpenPage(*m_window, 4);
    Fill(sign, {{"masterPublicKeyEdit", m_keys.ppubs}, {"userPrivateKeyEdit", m_keys.ds}});
    QVERIFY(sign->LoadFile(1003, message));
    Confirm(sign);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("签名成功！"));
    const QString sig = Text(sign, "signatureEdit");
    QCOMPARE(sig.size(), 192);

    const QByteArray ppubs = Bytes(m_keys.ppubs);
    const QByteArray bytes = ReadAll(message);
    QCOMPARE(SM9_Verify(U(ppubs), reinterpret_cast<const unsigned char*>("Bob"), 3, U(bytes), N(bytes), U(Bytes(sig))),
             SM9_OK);

    CSM9PageDlg* verify = OpenPage(*m_window, 5);
    Fill(verify, {{"masterPublicKeyEdit", m_keys.ppubs}, {"userIdEdit", HexOf("Bob")}, {"signatureEdit", sig}});
    QVERIFY(verify->LoadFile(1003, message));
    Confirm(verify);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("验证成功！"));

    QFile file(message);
    QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(4 * kMiB) && file.write("\x01", 1) == 1);
    file.close();
    Confirm(verify);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("验证失败！"));
}

// The trace panel empties when an operation starts, and after one on a large file (the streams write no
// trace) it says why it is empty.
void LargeDataTest::streamedOperationSaysItIsNotTraced() {
    const auto* view = m_window->findChild<QPlainTextEdit*>(QStringLiteral("traceView"));
    FillEncrypt(m_page);
    SetText(m_page, "plaintextEdit", HexOf("hi"));
    Confirm(m_page);
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("加密成功！"));
    QVERIFY(!view->toPlainText().isEmpty());
    QVERIFY(view->placeholderText().isEmpty());

    QString atStart = QStringLiteral("not started");
    connect(m_page, &CSM9PageDlg::operationStarted, this, [&] { atStart = view->toPlainText(); });
    const QString plain = Path("untraced.bin");
    WritePattern(plain, 2 * kMiB);
    RunOnFile(m_page, plain, Path("untraced.ct"));
    QCOMPARE(m_messages->TakeOne(), QStringLiteral("加密成功！"));
    QCOMPARE(atStart, QString());
    QVERIFY(view->toPlainText().isEmpty());
    QCOMPARE(view->placeholderText(), QStringLiteral("（这次运算没有写出过程：分段处理的大文件不记录运算过程。）"));
}

} // namespace

QTEST_MAIN(LargeDataTest)
#include "tst_large_data.moc"
