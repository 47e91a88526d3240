#include "quorvane_app.h"

#include <QDir>
#include <QPixmap>
#include <QStringList>
#include <QTabWidget>

#include "about_dlg.h"
#include "app_icon.h"
#include "quorvane_dlg.h"

namespace {

// Writes page-0.png ... page-9.png (the window with that tab selected) and about.png into directory.
bool WriteScreenshots(CquorvaneDlg& window, const QString& directory) {
    if (!QDir().mkpath(directory)) {
        return false;
    }
    window.show();
    bool ok = true;
    for (int i = 0; i < CquorvaneDlg::kPageCount; ++i) {
        window.Tabs()->setCurrentIndex(i);
        QApplication::processEvents();
        ok = window.grab().save(QDir(directory).filePath(QStringLiteral("page-%1.png").arg(i))) && ok;
    }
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
    window.exec();
    return false;
}
