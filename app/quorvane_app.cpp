// SPDX-License-Identifier: Apache-2.0
#include "quorvane_app.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>

#include "about_dlg.h"
#include "app_icon.h"
#include "desktop_session.h"
#include "page_frame.h"
#include "quorvane_dlg.h"
#include "selftest_dlg.h"
#include "quorvane/sm9_version.h"

namespace quorvane {

namespace {

// Writes page-0.png ... page-9.png (the window with that tab selected), page-9-filled.png and
// page-9-large.png (the key exchange page with its boxes filled, at the window's size and in a larger window), trace.png (the key-exchange
// pre-processing page after one run, with the trace panel open), large-running.png and large.png (the
// encryption page during and after a 100 MB encryption from a file), selftest.png (the self-test window after
// its run) and about.png into directory. The window
// is shown as it starts, without the remembered panel.
bool WriteScreenshots(CquorvaneDlg& window, const QString& directory) {
    if (!QDir().mkpath(directory)) {
        return false;
    }
    const bool remembered = window.TracePanelVisible();
    window.ShowTracePanel(false);
    window.show();
    bool ok = true;
    for (int i = 0; i < CquorvaneDlg::kPageCount; ++i) {
        window.Tabs()->setCurrentIndex(i);
        QApplication::processEvents();
        ok = window.grab().save(QDir(directory).filePath(QStringLiteral("page-%1.png").arg(i))) && ok;
    }

    // The key exchange page in a window half as large again, its boxes filled: the boxes take the room.
    const QSize normal = window.size();
    window.Tabs()->setCurrentIndex(9);
    for (const int id : {1002, 1003, 1005, 1007, 1008, 1009, 1010, 1011}) {
        window.Page(9)->Edit(id)->setPlainText(QStringLiteral("0123456789ABCDEF").repeated(id == 1007 ? 16 : 8));
    }
    // At the window's size first: each box shows its whole value, and the page scrolls where it needs to.
    QApplication::processEvents();
    ok = window.grab().save(QDir(directory).filePath(QStringLiteral("page-9-filled.png"))) && ok;
    window.resize(normal * 3 / 2);
    QApplication::processEvents();
    ok = window.grab().save(QDir(directory).filePath(QStringLiteral("page-9-large.png"))) && ok;
    for (const int id : {1002, 1003, 1005, 1007, 1008, 1009, 1010, 1011}) {
        window.Page(9)->Edit(id)->clear();
    }
    window.resize(normal);
    QApplication::processEvents();

    // One operation with its trace: a fresh master key pair, then the pre-processing for the peer "Bob".
    CSM9PageDlg::SetMessageHook([](QWidget*, CSM9PageDlg::MessageKind, const QString&, const QString&) {});
    window.Tabs()->setCurrentIndex(0);
    window.Page(0)->ConfirmButton()->click();
    const QString ppube = window.Page(0)->Edit(1002)->toPlainText();
    window.Tabs()->setCurrentIndex(8);
    window.Page(8)->Edit(1005)->setPlainText(ppube);
    window.Page(8)->SetTextMode(1004, true);
    window.Page(8)->Edit(1004)->setPlainText(QStringLiteral("Bob"));
    window.Page(8)->ConfirmButton()->click();
    window.ShowTracePanel(true);
    QApplication::processEvents();
    ok = window.grab().save(QDir(directory).filePath(QStringLiteral("trace.png"))) && ok;

    // The encryption page after a 100 MB message, with the trace panel still open: the boxes show summaries.
    QTemporaryFile large;
    if (large.open()) {
        const QByteArray block(1 << 20, 'A');
        for (int i = 0; i < 100; ++i) {
            large.write(block);
        }
        large.flush();
        window.Tabs()->setCurrentIndex(2);
        CSM9PageDlg* encrypt = window.Page(2);
        encrypt->Edit(1005)->setPlainText(ppube);
        encrypt->SetTextMode(1004, true);
        encrypt->Edit(1004)->setPlainText(QStringLiteral("Bob"));
        encrypt->LoadFile(1003, large.fileName());
        // The ciphertext goes to a file beside the message; the window is taken once while the encryption runs,
        // with its progress bar a third of the way or more.
        const QString ciphertext = large.fileName() + QStringLiteral(".ct");
        CSM9PageDlg::SetFileDialogHook(
            [ciphertext](QWidget*, CSM9PageDlg::FileDialog, const QString&, const QString&, const QString&) {
                return ciphertext;
            });
        QTimer running;
        bool runningTaken = false;
        QObject::connect(&running, &QTimer::timeout, &window, [&] {
            const auto* bar = encrypt->findChild<QProgressBar*>(QStringLiteral("progressBar"));
            if (!runningTaken && bar != nullptr && bar->isVisible() && bar->value() * 3 >= bar->maximum()) {
                runningTaken = true;
                ok = window.grab().save(QDir(directory).filePath(QStringLiteral("large-running.png"))) && ok;
            }
        });
        running.start(50);
        encrypt->ConfirmButton()->click();
        running.stop();
        CSM9PageDlg::SetFileDialogHook({});
        QApplication::processEvents();
        ok = window.grab().save(QDir(directory).filePath(QStringLiteral("large.png"))) && ok;
        for (const int id : {1002, 1003}) {
            encrypt->ReleaseHeld(id);
        }
        QFile::remove(ciphertext);
    }
    window.ShowTracePanel(remembered);

    // The format conversion page with that master key pair's Ppub-s written as PEM.
    window.Tabs()->setCurrentIndex(10);
    CSM9PageDlg* convert = window.Page(10);
    convert->Edit(1002)->setPlainText(window.Page(0)->Edit(1004)->toPlainText());
    if (auto* type = convert->findChild<QComboBox*>(QStringLiteral("typeSelector"))) {
        type->setCurrentIndex(type->findData(QStringLiteral("ppubs")));
    }
    convert->ConfirmButton()->click();
    QApplication::processEvents();
    ok = window.grab().save(QDir(directory).filePath(QStringLiteral("page-10-converted.png"))) && ok;
    CSM9PageDlg::SetMessageHook({});

    CSelfTestDlg selfTest(&window);
    selfTest.show();
    selfTest.Run();
    ok = selfTest.grab().save(QDir(directory).filePath(QStringLiteral("selftest.png"))) && ok;
    selfTest.hide();

    CAboutDlg about(&window);
    about.show();
    QApplication::processEvents();
    ok = about.grab().save(QDir(directory).filePath(QStringLiteral("about.png"))) && ok;
    return ok;
}

} // namespace

CquorvaneApp::CquorvaneApp(int& argc, char** argv) : QApplication(argc, argv) {
    // The application's name, the caption of every message box, is the executable's base name.
    setApplicationName(QStringLiteral("quorvane"));
    setApplicationVersion(QStringLiteral(QUORVANE_VERSION));
    setWindowIcon(AppIcon());
    setDesktopFileName(QStringLiteral("quorvane"));
    // One language at a time: Chinese texts (with Qt's own Chinese) under a Chinese locale, otherwise English.
    InstallToolTranslations(*this, QLocale::system());
    InstallQtTranslations(*this, QLocale::system());
}

CquorvaneApp::~CquorvaneApp() = default;

bool CquorvaneApp::InitInstance() {
    CquorvaneDlg window;
    const QStringList args = arguments();
    const qsizetype shots = args.indexOf(QStringLiteral("--screenshots"));
    if (shots >= 0 && shots + 1 < args.size()) {
        m_exitStatus = WriteScreenshots(window, args.at(shots + 1)) ? 0 : 1;
        return false;
    }
    // A second window (the other party of a key exchange) opens offset from the first.
    const InstanceSlot slot(InstanceSlot::DefaultDirectory());
    window.PlaceAsInstance(slot.Index());
    window.exec();
    return false;
}

} // namespace quorvane
