// SPDX-License-Identifier: Apache-2.0
// The window's layout at its default size, in Chinese and in English (run with a screen large enough for
// that size): every box of a value of known size shows the whole value without scrolling, every label,
// drop-down and button is wide enough for its text, and no page has a horizontal scroll bar, at the default
// size or at the smallest height (where the pages scroll down).
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include "desktop_session.h"
#include "gui_test_support.h"
#include "selftest_dlg.h"

using namespace guitest;

namespace {

// The boxes whose values have a fixed size, by page: master keys, user keys, points, signatures,
// encapsulations, r and the confirmation values.
struct WholeValue {
    int page;
    int editId;
    int bytes;
};
const WholeValue kWholeValues[] = {
    {0, 1003, 32},  {0, 1002, 64},  {0, 1004, 128}, {1, 1004, 32},  {1, 1002, 64},  {1, 1005, 128}, {1, 1006, 128},
    {2, 1005, 64},  {3, 1005, 64},  {3, 1006, 128}, {4, 1005, 128}, {4, 1006, 64},  {4, 1002, 96},  {5, 1005, 128},
    {5, 1002, 96},  {6, 1005, 64},  {6, 1003, 64},  {6, 1002, 32},  {7, 1005, 64},  {7, 1006, 128}, {7, 1003, 64},
    {7, 1002, 32},  {8, 1005, 64},  {8, 1003, 32},  {8, 1002, 64},  {9, 1005, 64},  {9, 1007, 128}, {9, 1003, 32},
    {9, 1002, 64},  {9, 1008, 64},  {9, 1010, 64},  {9, 1009, 32},  {9, 1011, 32},
};

void RemoveTranslators() {
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// A control whose text is wider than the control, with both widths; empty when it fits.
QString Clipped(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText) {
            return {};
        }
        const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin();
        if (needed > label->contentsRect().width()) {
            return QStringLiteral("label \"%1\": %2 > %3").arg(label->text()).arg(needed).arg(label->contentsRect().width());
        }
        return {};
    }
    // A push button's size hint has a least width of the style's; what counts is its text with the margins.
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
        const int needed = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) +
                           2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        if (needed > button->width()) {
            return QStringLiteral("button \"%1\": %2 > %3").arg(button->text()).arg(needed).arg(button->width());
        }
        return {};
    }
    if (qobject_cast<const QComboBox*>(widget) != nullptr || qobject_cast<const QAbstractButton*>(widget) != nullptr) {
        if (widget->sizeHint().width() > widget->width()) {
            const auto* combo = qobject_cast<const QComboBox*>(widget);
            const QString text =
                combo != nullptr ? combo->currentText() : qobject_cast<const QAbstractButton*>(widget)->text();
            return QStringLiteral("%1 \"%2\": %3 > %4")
                .arg(QString::fromLatin1(widget->metaObject()->className()), text)
                .arg(widget->sizeHint().width())
                .arg(widget->width());
        }
    }
    return {};
}

// The clipped controls shown in `top` now.
QStringList ClippedIn(QWidget* top, const QString& where) {
    QStringList found;
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        const QString clipped = Clipped(widget);
        if (!clipped.isEmpty()) {
            found << where + QStringLiteral(": ") + clipped;
        }
    }
    return found;
}

} // namespace

class LayoutFitTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void boxesShowTheirWholeValues_data();
    void boxesShowTheirWholeValues();
    void textsFitTheirControls_data();
    void textsFitTheirControls();
    void noHorizontalScrollBar_data();
    void noHorizontalScrollBar();
    void resultsComeIntoView();
    void selfTestShowsItsDescriptions_data();
    void selfTestShowsItsDescriptions();
};

void LayoutFitTest::init() {
    RemoveTranslators();
}

void LayoutFitTest::cleanup() {
    RemoveTranslators();
}

namespace {

void AddLanguages() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("Chinese") << "zh_CN";
    QTest::newRow("English") << "en_US";
}

std::unique_ptr<CquorvaneDlg> WindowIn(const QString& locale) {
    InstallToolTranslations(*QCoreApplication::instance(), QLocale(locale));
    InstallQtTranslations(*QCoreApplication::instance(), QLocale(locale));
    return MakeWindow();
}

} // namespace

void LayoutFitTest::boxesShowTheirWholeValues_data() {
    AddLanguages();
}

void LayoutFitTest::boxesShowTheirWholeValues() {
    QFETCH(QString, locale);
    auto window = WindowIn(locale);
    QCOMPARE(window->size(), window->DefaultSize());
    QStringList short_;
    for (const WholeValue& value : kWholeValues) {
        CSM9PageDlg* page = OpenPage(*window, value.page);
        QPlainTextEdit* edit = page->Edit(value.editId);
        QVERIFY(edit != nullptr);
        // The widest digits, a whole value of them.
        edit->setPlainText(QString(2 * value.bytes, QLatin1Char('D')));
        QApplication::processEvents();
        if (edit->verticalScrollBar()->maximum() != 0 || edit->horizontalScrollBar()->maximum() != 0) {
            short_ << QStringLiteral("%1 %2: %3 bytes scroll by %4 lines")
                          .arg(page->objectName(), edit->objectName())
                          .arg(value.bytes)
                          .arg(edit->verticalScrollBar()->maximum());
        }
    }
    QCOMPARE(short_.join(QStringLiteral("; ")), QString());
}

void LayoutFitTest::textsFitTheirControls_data() {
    AddLanguages();
}

void LayoutFitTest::textsFitTheirControls() {
    QFETCH(QString, locale);
    auto window = WindowIn(locale);
    QStringList clipped;
    // At the default size, and at the smallest, where every page scrolls and is a scroll bar narrower.
    for (int i = 0; i < 2 * CquorvaneDlg::kPageCount; ++i) {
        if (i == CquorvaneDlg::kPageCount) {
            window->resize(window->minimumSize());
        }
        CSM9PageDlg* page = OpenPage(*window, i % CquorvaneDlg::kPageCount);
        QApplication::processEvents();
        clipped << ClippedIn(page, page->objectName());
        // The byte count beside each caption is cut short (with an ellipsis) only for a long reading of the
        // box's value; an empty box's count shows whole.
        for (const QLabel* count : page->findChildren<QLabel*>()) {
            if (count->objectName().endsWith(QStringLiteral("Count")) && count->text().endsWith(QChar(0x2026))) {
                clipped << page->objectName() + QStringLiteral(": ") + count->objectName() + QStringLiteral(" \"") +
                               count->text() + QLatin1Char('"');
            }
        }
    }
    // The selector row below the pages (the page clips nothing of its own there).
    for (QWidget* widget : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString found = Clipped(widget);
        if (!found.isEmpty()) {
            clipped << QStringLiteral("main window: ") + found;
        }
    }
    QCOMPARE(clipped.join(QStringLiteral("\n")), QString());
}

void LayoutFitTest::noHorizontalScrollBar_data() {
    AddLanguages();
}

void LayoutFitTest::noHorizontalScrollBar() {
    QFETCH(QString, locale);
    auto window = WindowIn(locale);
    for (const bool smallest : {false, true}) {
        if (smallest) {
            window->resize(window->minimumSize());
        }
        for (int i = 0; i < CquorvaneDlg::kPageCount; ++i) {
            CSM9PageDlg* page = OpenPage(*window, i);
            QApplication::processEvents();
            const auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("pageScroll"));
            QVERIFY(scroll != nullptr);
            QVERIFY2(!scroll->horizontalScrollBar()->isVisible(),
                     qPrintable(QStringLiteral("%1 at %2x%3").arg(page->objectName()).arg(window->width()).arg(window->height())));
            // The smallest window scrolls down instead.
            if (smallest) {
                QVERIFY2(scroll->verticalScrollBar()->isVisible(), qPrintable(page->objectName()));
            }
        }
    }
}

// Where a page scrolls (the smallest window), the status line comes into view with a result, and a refused
// input's box with the refusal.
void LayoutFitTest::resultsComeIntoView() {
    auto window = MakeWindow();
    window->resize(window->minimumSize());
    MessageRecorder recorder;
    const auto inView = [](CSM9PageDlg* page, const QWidget* widget) {
        const auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("pageScroll"));
        const QRect at(widget->mapTo(scroll->viewport(), QPoint(0, 0)), widget->size());
        return scroll->viewport()->rect().contains(at);
    };
    CSM9PageDlg* gen = OpenPage(*window, 0);
    QApplication::processEvents();
    const auto* status = gen->findChild<QWidget*>(QStringLiteral("statusLine"));
    QVERIFY(status != nullptr && !inView(gen, status));
    gen->ConfirmButton()->click();
    QTRY_COMPARE(recorder.Messages().size(), 1);
    QVERIFY(inView(gen, status));

    // The key exchange page scrolled down to its button: the empty key length at the top is the box at fault.
    CSM9PageDlg* exchange = OpenPage(*window, 9);
    QApplication::processEvents();
    exchange->findChild<QScrollArea*>(QStringLiteral("pageScroll"))->ensureWidgetVisible(exchange->ConfirmButton());
    QVERIFY(!inView(exchange, exchange->Edit(1012)));
    recorder.Clear();
    exchange->ConfirmButton()->click();
    QCOMPARE(recorder.Messages(), QStringList{QStringLiteral("未设置协商密钥长度！")});
    QVERIFY(inView(exchange, exchange->Edit(1012)));
}

void LayoutFitTest::selfTestShowsItsDescriptions_data() {
    AddLanguages();
}

// The self-test window is wide enough for what each check covers (the English descriptions are longer).
void LayoutFitTest::selfTestShowsItsDescriptions() {
    QFETCH(QString, locale);
    auto window = WindowIn(locale);
    CSelfTestDlg selfTest(window.get());
    selfTest.show();
    QApplication::processEvents();
    const auto* results = selfTest.findChild<QTreeWidget*>(QStringLiteral("selfTestResults"));
    QVERIFY(results != nullptr && results->topLevelItemCount() > 10);
    for (int row = 0; row < results->topLevelItemCount(); ++row) {
        const QString text = results->topLevelItem(row)->text(1);
        QVERIFY2(results->fontMetrics().horizontalAdvance(text) <= results->columnWidth(1), qPrintable(text));
    }
}

QTEST_MAIN(LayoutFitTest)
#include "tst_layout_fit.moc"
