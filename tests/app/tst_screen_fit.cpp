// SPDX-License-Identifier: Apache-2.0
// The window fits the screen it opens on, with the trace panel open too: run with a screen of a given size
// (the offscreen platform's configuration file) and a scale (QT_SCALE_FACTOR); SCREEN_FIT names the case.
// Every page's 确定 stays reachable: the page scrolls where the window is smaller than its template.
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

#include "gui_test_support.h"

using namespace guitest;

namespace {

class ScreenFitTest final : public QObject {
    Q_OBJECT
private slots:
    void screenIsTheOneAskedFor();
    void windowFitsWithAndWithoutTheTracePanel();
};

void ScreenFitTest::screenIsTheOneAskedFor() {
    // The test means nothing on another screen: 1366x768 at scale 1, 1920x1080 at scale 2 (960x540 in the
    // window's pixels).
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QByteArray expected = qgetenv("SCREEN_FIT");
    const QSize logical = screen->geometry().size();
    const QString found = QStringLiteral("%1x%2@%3")
                              .arg(qRound(logical.width() * screen->devicePixelRatio()))
                              .arg(qRound(logical.height() * screen->devicePixelRatio()))
                              .arg(screen->devicePixelRatio());
    QCOMPARE(found, QString::fromLatin1(expected));
}

void ScreenFitTest::windowFitsWithAndWithoutTheTracePanel() {
    auto window = MakeWindow();
    const QRect available = window->screen()->availableGeometry();
    for (const bool panel : {false, true, false}) {
        window->ShowTracePanel(panel);
        QApplication::processEvents();
        QVERIFY2(available.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("panel %1: frame %2,%3 %4x%5 on %6x%7")
                                .arg(panel)
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
        // The smallest window fits too.
        QVERIFY(window->minimumHeight() + (window->frameGeometry().height() - window->height()) <= available.height());
        QVERIFY(window->minimumWidth() + (window->frameGeometry().width() - window->width()) <= available.width());
        QCOMPARE(window->TracePanelVisible(), panel);
        // The selector row lies whole inside the window, below the pages and the panel (a low window gives
        // up the gaps around it first).
        const QWidget* splitter = window->findChild<QWidget*>(QStringLiteral("traceSplitter"));
        QVERIFY(splitter != nullptr);
        for (const char* name : {"cipherModeCombo", "aboutButton", "conformanceButton", "traceToggle"}) {
            const auto* control = window->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(control != nullptr && window->rect().contains(control->geometry()), name);
            QVERIFY2(control->geometry().top() > splitter->geometry().bottom(), name);
        }
        if (panel) {
            QVERIFY(window->findChild<QWidget*>(QStringLiteral("tracePanel"))->height() > 0);
        }
        // On every page 确定 can be reached: scrolled to, it lies inside the window.
        for (int i = 0; i < CquorvaneDlg::kPageCount; ++i) {
            CSM9PageDlg* page = OpenPage(*window, i);
            QApplication::processEvents();
            auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("pageScroll"));
            QVERIFY(scroll);
            QPushButton* confirm = page->ConfirmButton();
            if (confirm == nullptr) {
                continue;
            }
            scroll->ensureWidgetVisible(confirm);
            QApplication::processEvents();
            const QRect inViewport(confirm->mapTo(scroll->viewport(), QPoint(0, 0)), confirm->size());
            QVERIFY2(scroll->viewport()->rect().contains(inViewport), qPrintable(page->objectName()));
            const QRect inWindow(confirm->mapTo(window.get(), QPoint(0, 0)), confirm->size());
            QVERIFY2(window->rect().contains(inWindow), qPrintable(page->objectName()));
        }
    }
}

} // namespace

QTEST_MAIN(ScreenFitTest)
#include "tst_screen_fit.moc"
