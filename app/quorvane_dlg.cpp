// SPDX-License-Identifier: Apache-2.0
#include "quorvane_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSettings>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "about_dlg.h"
#include "app_icon.h"
#include "conformance_dlg.h"
#include "dialog_units.h"
#include "format_page.h"
#include "key_pages.h"
#include "keyex_pages.h"
#include "message_pages.h"
#include "page_frame.h"
#include "quorvane/sm9_api.h"
#include "selftest_dlg.h"
#include "trace_log.h"
#include "ui_text.h"

namespace quorvane {

namespace {

const char* const kTabLabels[CquorvaneDlg::kPageCount] = {
    QT_TRANSLATE_NOOP("quorvane", "生成主密钥"),     QT_TRANSLATE_NOOP("quorvane", "计算私钥"),
    QT_TRANSLATE_NOOP("quorvane", "加密"),           QT_TRANSLATE_NOOP("quorvane", "解密"),
    QT_TRANSLATE_NOOP("quorvane", "签名"),           QT_TRANSLATE_NOOP("quorvane", "验证"),
    QT_TRANSLATE_NOOP("quorvane", "封装"),           QT_TRANSLATE_NOOP("quorvane", "解封"),
    QT_TRANSLATE_NOOP("quorvane", "密钥交换预处理"), QT_TRANSLATE_NOOP("quorvane", "密钥交换"),
    QT_TRANSLATE_NOOP("quorvane", "格式转换"),
};

// The tab bar of the pages with half the style's room beside each tab's text, so that the eleven tabs fit the
// window's default width.
class CompactTabStyle final : public QProxyStyle {
public:
    explicit CompactTabStyle(QStyle* base) : QProxyStyle(base) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? value / 2 : value;
    }
};

// The remembered choice of showing the trace panel.
const char kTracePanelKey[] = "window/tracePanel";
// The window's size, position and visible page, remembered when it closes.
const char kSizeKey[] = "window/size";
const char kPositionKey[] = "window/position";
const char kPageKey[] = "window/page";
// Height of the trace panel in dialog units, the smallest height of the window, and how far each further
// window opens down and right (pixels).
constexpr int kTracePanelHeight = 110;
constexpr int kMinimumHeight = 160;
constexpr int kInstanceOffset = 40;
// What a window lower than its template takes from each of the gaps above and below the selector rows (dialog
// units of the 8 each has).
constexpr int kRowGapGiven = 6;

QSettings Settings() {
    return QSettings(QStringLiteral("quorvane"), QStringLiteral("quorvane"));
}

CSM9PageDlg* CreatePage(int index, QWidget* parent) {
    switch (index) {
    case 0:
        return new CSM9GenDlg(parent);
    case 1:
        return new CSM9CalcDlg(parent);
    case 2:
        return new CSM9EncryptDlg(parent);
    case 3:
        return new CSM9DecryptDlg(parent);
    case 4:
        return new CSM9SignDlg(parent);
    case 5:
        return new CSM9VerifyDlg(parent);
    case 6:
        return new CSM9WrapDlg(parent);
    case 7:
        return new CSM9UnwrapDlg(parent);
    case 8:
        return new CSM9KeyExPreDlg(parent);
    case 9:
        return new CSM9KeyExDlg(parent);
    default:
        return new CSM9ConvertDlg(parent);
    }
}

// A closed drop-down list at the top of its template rectangle, as tall as the style draws one; the
// template's height counts the open list.
QRect ComboRect(const DialogUnits& units, const DlgRect& r, const QComboBox& combo) {
    QRect rect = units.ToPixels(r);
    rect.setHeight(combo.sizeHint().height());
    return rect;
}

} // namespace

void CquorvaneDlg::SetQuestionHook(QuestionHook hook) {
    CSM9PageDlg::SetQuestionHook(std::move(hook));
}

CquorvaneDlg::CquorvaneDlg() : QDialog(nullptr), m_icon(AppIcon()) {
    setObjectName(QStringLiteral("mainWindow"));
    // A window with caption, system menu and close box; it can be made larger (maximised too), not smaller
    // than its template.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("quorvane"));
    m_trace = new TraceLog(this);
    OnInitDialog();
}

CquorvaneDlg::~CquorvaneDlg() = default;

void CquorvaneDlg::OnInitDialog() {
    setFont(DialogFont());
    const DialogUnits units(font());
    m_defaultSize = units.ToPixels(379, 333);
    m_traceHeight = units.ToPixelsY(kTracePanelHeight);
    setWindowIcon(m_icon);

    // The tab control and the trace panel share a splitter: opening the panel takes its room from the pages
    // (which scroll when they get less than their template) instead of growing the window off the screen.
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("traceSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_tabs = new QTabWidget(m_splitter);
    m_tabs->setObjectName(QStringLiteral("pageTabs"));
    m_tabsRect = units.ToPixels(DlgRect{7, 0, 365, 286});
    m_splitter->setGeometry(m_tabsRect);
    m_tabs->setUsesScrollButtons(true);
    auto* tabStyle = new CompactTabStyle(QStyleFactory::create(QApplication::style()->name()));
    tabStyle->setParent(m_tabs);
    m_tabs->tabBar()->setStyle(tabStyle);
    for (int i = 0; i < kPageCount; ++i) {
        CSM9PageDlg* page = CreatePage(i, m_tabs);
        m_pages[static_cast<std::size_t>(i)] = page;
        m_tabs->addTab(page, UiText::tr(kTabLabels[i]));
        // The panel shows nothing of the last operation while the next one runs.
        connect(page, &CSM9PageDlg::operationStarted, this, [this] {
            m_trace->BeginOperation();
            m_traceView->clear();
            m_traceView->setPlaceholderText(QString());
        });
        connect(page, &CSM9PageDlg::operationFinished, this, [this] {
            const QStringList lines = m_trace->Lines();
            m_traceView->setPlainText(lines.join(QLatin1Char('\n')));
            // An operation on a large file goes through the streams, which write no trace: say so.
            m_traceView->setPlaceholderText(
                lines.isEmpty() ? UiText::tr("（这次运算没有写出过程：分段处理的大文件不记录运算过程。）") : QString());
        });
        connect(page, &CSM9PageDlg::roleChosen, this, [this](int role) {
            m_keyExchangeRole->setCurrentIndex(role);
            OnSelChangeKeyExchangeRole(role);
        });
    }
    // At the default size every page has its template layout; what the window grows by goes to the boxes.
    const QSize pageReference = CSM9PageDlg::PageRect(*m_tabs, m_tabsRect.size()).size();
    for (CSM9PageDlg* page : m_pages) {
        page->SetReferenceSize(pageReference);
    }

    const auto placeBottom = [&](QWidget* widget, const QRect& rect, bool right) {
        widget->setGeometry(rect);
        m_bottomRow.push_back(Placed{widget, rect, right});
    };

    auto* modeLabel = new QLabel(UiText::tr("加密模式"), this);
    placeBottom(modeLabel, units.ToPixels(DlgRect{18, 298, 33, 8}), false);
    m_cipherMode = new SelectorBox(this);
    m_cipherMode->setObjectName(QStringLiteral("cipherModeCombo"));
    m_cipherMode->insertItem(0, UiText::tr("基于KDF"));
    m_cipherMode->insertItem(1, UiText::tr("结合KDF"));
    m_cipherMode->setCurrentIndex(0);
    placeBottom(m_cipherMode, ComboRect(units, DlgRect{56, 295, 48, 112}, *m_cipherMode), false);
    modeLabel->setBuddy(m_cipherMode);
    m_cipherMode->setAccessibleName(modeLabel->text());
    // What the two modes are (C2 is the encrypted message).
    const QString kdfMode = UiText::tr("基于KDF：C2 为明文与 KDF 密钥流逐字节异或（序列密码方式）");
    const QString sm4Mode =
        UiText::tr("结合KDF：C2 为以 KDF 导出的 128 位密钥做 SM4-ECB 分组加密的明文（填充到 16 字节的整数倍）");
    m_cipherMode->setItemData(0, kdfMode, Qt::ToolTipRole);
    m_cipherMode->setItemData(1, sm4Mode, Qt::ToolTipRole);
    m_cipherMode->setToolTip(kdfMode + QLatin1Char('\n') + sm4Mode);
    m_cipherMode->setAccessibleDescription(m_cipherMode->toolTip());

    auto* roleLabel = new QLabel(UiText::tr("密钥交换", "the label of the role selector"), this);
    placeBottom(roleLabel, units.ToPixels(DlgRect{115, 297, 33, 8}), false);
    m_keyExchangeRole = new SelectorBox(this);
    m_keyExchangeRole->setObjectName(QStringLiteral("keyExchangeRoleCombo"));
    m_keyExchangeRole->insertItem(0, UiText::tr("发起方"));
    m_keyExchangeRole->insertItem(1, UiText::tr("响应方"));
    m_keyExchangeRole->setCurrentIndex(0);
    placeBottom(m_keyExchangeRole, ComboRect(units, DlgRect{153, 294, 48, 112}, *m_keyExchangeRole), false);
    roleLabel->setBuddy(m_keyExchangeRole);
    m_keyExchangeRole->setAccessibleName(roleLabel->text());

    // Between the selectors and the about entry: the trace panel's switch and the self-test.
    m_traceToggle = new QPushButton(UiText::tr("运算过程"), this);
    m_traceToggle->setObjectName(QStringLiteral("traceToggle"));
    m_traceToggle->setCheckable(true);
    m_traceToggle->setAutoDefault(false);
    m_traceToggle->setToolTip(UiText::tr("显示或隐藏上一次运算的过程（trace 各行）"));
    placeBottom(m_traceToggle, units.ToPixels(DlgRect{206, 294, 38, 14}), true);
    m_selfTest = new QPushButton(UiText::tr("自检"), this);
    m_selfTest->setObjectName(QStringLiteral("selfTestButton"));
    m_selfTest->setAutoDefault(false);
    m_selfTest->setToolTip(UiText::tr("用标准中公布的示例和各算法的往返运算检查本程序"));
    placeBottom(m_selfTest, units.ToPixels(DlgRect{247, 294, 32, 14}), true);
    // Below the self-test: the conformance check of another implementation's library (conformance_dlg.h).
    auto* conformance = new QPushButton(UiText::tr("一致性测试…"), this);
    conformance->setObjectName(QStringLiteral("conformanceButton"));
    conformance->setAutoDefault(false);
    placeBottom(conformance, units.ToPixels(DlgRect{206, 311, 73, 14}), true);
    connect(conformance, &QPushButton::clicked, this, [this] { CConformanceDlg(this).exec(); });

    // The about entry: there is no window system menu to extend, so it is a button at the end of the
    // selector row.
    m_about = new QPushButton(UiText::tr("&About quorvane..."), this);
    m_about->setObjectName(QStringLiteral("aboutButton"));
    m_about->setAutoDefault(false);
    placeBottom(m_about, units.ToPixels(DlgRect{282, 294, 90, 14}), true);

    // English texts are often longer than the Chinese ones the template was made for: the labels and
    // drop-downs of the row take the width their texts need, pushing the next ones right.
    std::vector<std::pair<const QWidget*, QRect*>> row;
    for (Placed& placed : m_bottomRow) {
        row.emplace_back(placed.widget, &placed.rect);
    }
    FitTexts(row, m_defaultSize.width(), units, [this](const QWidget* widget) {
        return std::any_of(m_bottomRow.begin(), m_bottomRow.end(),
                           [widget](const Placed& placed) { return placed.widget == widget && placed.right; });
    });
    for (const Placed& placed : m_bottomRow) {
        placed.widget->setGeometry(placed.rect);
    }

    // The trace panel, below everything else: the lines of the last operation as the library wrote them.
    m_tracePanel = new QGroupBox(UiText::tr("运算过程"), m_splitter);
    m_tracePanel->setObjectName(QStringLiteral("tracePanel"));
    m_traceView = new LineBox(m_tracePanel);
    m_traceView->setObjectName(QStringLiteral("traceView"));
    m_traceView->setReadOnly(true);
    m_traceView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_traceView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_traceView->setWordWrapMode(QTextOption::WrapAnywhere);
    m_traceView->setFont(Page(0)->Edit(1002)->font());
    auto* copy = new QPushButton(UiText::tr("复制"), m_tracePanel);
    copy->setObjectName(QStringLiteral("traceCopyButton"));
    copy->setAutoDefault(false);
    auto* clear = new QPushButton(UiText::tr("清空"), m_tracePanel);
    clear->setObjectName(QStringLiteral("traceClearButton"));
    clear->setAutoDefault(false);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(copy);
    buttons->addWidget(clear);
    buttons->addStretch();
    auto* panelLayout = new QHBoxLayout(m_tracePanel);
    panelLayout->addWidget(m_traceView, 1);
    panelLayout->addLayout(buttons);
    connect(copy, &QPushButton::clicked, this, [this] {
        m_traceView->selectAll();
        m_traceView->copy();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        m_trace->BeginOperation();
        m_traceView->clear();
        m_traceView->setPlaceholderText(QString());
    });
    m_splitter->addWidget(m_tabs);
    m_splitter->addWidget(m_tracePanel);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_tracePanel->setMinimumHeight(units.ToPixelsY(40));
    m_tracePanel->hide();

    // Only a user's choice changes a setting (activated, not currentIndexChanged): the start selections
    // match the settings' start value 0.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CquorvaneDlg::OnSelChangeTab);
    connect(m_cipherMode, &QComboBox::activated, this, &CquorvaneDlg::OnSelChangeCipherMode);
    connect(m_keyExchangeRole, &QComboBox::activated, this, &CquorvaneDlg::OnSelChangeKeyExchangeRole);
    connect(m_about, &QPushButton::clicked, this, &CquorvaneDlg::OnAbout);
    connect(m_selfTest, &QPushButton::clicked, this, &CquorvaneDlg::OnSelfTest);
    connect(m_traceToggle, &QPushButton::toggled, this, &CquorvaneDlg::ShowTracePanel);

    // The smallest window keeps the selector row and a scrolling page: it fits a 1366x768 screen at scale 1
    // or 2 (683x384 in the window's pixels) and a 1920x1080 screen at scale 2 with room for a panel and a frame.
    setMinimumSize(m_defaultSize.width(), std::min(m_defaultSize.height(), units.ToPixelsY(kMinimumHeight)));
    resize(FittingSize(m_defaultSize));
    ShowTracePanel(Settings().value(QString::fromLatin1(kTracePanelKey), false).toBool());

    // The size and page of the last session, where they are still possible.
    QSettings settings = Settings();
    const QSize size = settings.value(QString::fromLatin1(kSizeKey)).toSize();
    if (size.isValid()) {
        resize(FittingSize(size));
    }
    const int page = settings.value(QString::fromLatin1(kPageKey), 0).toInt();
    m_tabs->setCurrentIndex(page >= 0 && page < kPageCount ? page : 0);
    m_visiblePage = m_tabs->currentIndex();
    ShowSettingsOnPages();
}

void CquorvaneDlg::ShowTracePanel(bool visible) {
    if (m_traceToggle->isChecked() != visible) {
        m_traceToggle->setChecked(visible); // comes back here through toggled
        return;
    }
    Settings().setValue(QString::fromLatin1(kTracePanelKey), visible);
    if (m_tracePanel->isVisibleTo(this) == visible) {
        return;
    }
    // The panel takes its height from the pages while that leaves them their template height; beyond that
    // the window grows as far as the screen allows, and then the pages scroll. Closing it gives the pages
    // the room back.
    m_tracePanel->setVisible(visible);
    if (visible) {
        const int wanted = m_tabsRect.height() + m_traceHeight + m_splitter->handleWidth();
        if (m_splitter->height() < wanted) {
            const QSize grown = FittingSize(QSize(width(), height() + wanted - m_splitter->height()));
            m_grownBy = grown.height() - height();
            resize(grown);
            KeepOnScreen();
            LayoutControls();
        }
        const int total = m_splitter->height() - m_splitter->handleWidth();
        const int panel = std::min(m_traceHeight, std::max(total / 3, total - m_tabsRect.height()));
        m_splitter->setSizes({std::max(0, total - panel), panel});
    } else if (m_grownBy > 0) {
        resize(width(), std::max(minimumHeight(), height() - m_grownBy));
        m_grownBy = 0;
    }
    LayoutControls();
}

bool CquorvaneDlg::TracePanelVisible() const {
    return m_tracePanel->isVisibleTo(this);
}

void CquorvaneDlg::PlaceAsInstance(int slot) {
    // The caption tells the windows apart too: the second one is "quorvane (2)".
    setWindowTitle(slot == 0 ? QStringLiteral("quorvane") : QStringLiteral("quorvane (%1)").arg(slot + 1));
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    // The first window opens where the last one closed, if that is still on the screen.
    const QVariant remembered = Settings().value(QString::fromLatin1(kPositionKey));
    if (slot == 0 && remembered.isValid() && available.contains(QRect(remembered.toPoint(), size()))) {
        move(remembered.toPoint());
        return;
    }
    const QPoint centred = available.center() - QPoint(width() / 2, height() / 2);
    QPoint origin(std::max(available.left(), centred.x()), std::max(available.top(), centred.y()));
    // Past half the screen the windows start again at the centre.
    const int steps = std::max(1, std::min(available.width(), available.height()) / 2 / kInstanceOffset);
    origin += QPoint(kInstanceOffset, kInstanceOffset) * (slot % steps);
    move(origin);
}

void CquorvaneDlg::keyPressEvent(QKeyEvent* event) {
    // Escape would end the dialog and with it the program: here it cancels a running operation, as 取消 does,
    // and otherwise does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        for (CSM9PageDlg* page : m_pages) {
            page->CancelOperation();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CquorvaneDlg::closeEvent(QCloseEvent* event) {
    // A running operation is waited for by its page: the window closes once it has finished or was cancelled.
    if (CSM9PageDlg::OperationRunning()) {
        event->ignore();
        return;
    }
    if (HasContent() &&
        !CSM9PageDlg::AskQuestion(this, UiText::tr("关闭 quorvane？"),
                                  UiText::tr("各页的密钥、输入和结果都不保存，关闭后即丢失。"), UiText::tr("关闭"))) {
        event->ignore();
        return;
    }
    QSettings settings = Settings();
    settings.setValue(QString::fromLatin1(kSizeKey), m_grownBy > 0 ? QSize(width(), height() - m_grownBy) : size());
    settings.setValue(QString::fromLatin1(kPositionKey), pos());
    settings.setValue(QString::fromLatin1(kPageKey), m_visiblePage);
    QDialog::closeEvent(event);
}

bool CquorvaneDlg::HasContent() const {
    return std::any_of(m_pages.begin(), m_pages.end(), [](const CSM9PageDlg* page) { return page->HasContent(); });
}

void CquorvaneDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutControls();
}

void CquorvaneDlg::LayoutControls() {
    if (m_tabs == nullptr || m_tracePanel == nullptr) {
        return;
    }
    // What the window differs from its template size by goes to the splitter of the tab control and the
    // trace panel (a smaller window: the pages scroll); the row below it keeps its distance from the bottom,
    // its right part from the right edge.
    const int panel = m_tracePanel->isVisibleTo(this) ? 1 : 0;
    const int extraWidth = std::max(0, width() - m_defaultSize.width());
    const int extraHeight = height() - m_defaultSize.height();
    // A window lower than its template (a small screen, a large scale) first gives up most of the gaps above
    // and below the selector rows, so that the pages keep what room there is.
    const int squeeze = std::clamp(-extraHeight, 0, DialogUnits(font()).ToPixelsY(2 * kRowGapGiven));
    m_splitter->setGeometry(m_tabsRect.adjusted(0, 0, extraWidth, extraHeight + squeeze));
    for (const Placed& placed : m_bottomRow) {
        placed.widget->move(placed.rect.topLeft() + QPoint(placed.right ? extraWidth : 0, extraHeight + squeeze / 2));
    }
    if (panel > 0) {
        // The trace shows whole lines, as the value boxes do.
        m_traceView->setMaximumHeight(QWIDGETSIZE_MAX);
        m_tracePanel->layout()->activate();
        m_traceView->setMaximumHeight(static_cast<LineBox*>(m_traceView)->WholeLinesHeight(m_traceView->height()));
        m_tracePanel->layout()->activate();
    }
}

QSize CquorvaneDlg::FittingSize(QSize wanted) const {
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QApplication::primaryScreen();
    if (screen == nullptr) {
        return wanted;
    }
    // The window's frame (caption and borders) lies outside its size; before the window is shown it is not
    // known, so a caption's height is kept free.
    const QRect available = screen->availableGeometry();
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(8, fontMetrics().height() * 2 + 8);
    const QSize room = available.size() - frame;
    return QSize(std::max(minimumWidth(), std::min(wanted.width(), room.width())),
                 std::max(minimumHeight(), std::min(wanted.height(), room.height())));
}

void CquorvaneDlg::KeepOnScreen() {
    const QScreen* screen = this->screen();
    if (screen == nullptr || !isVisible()) {
        return;
    }
    // A window grown downwards past the available area moves up, as far as its top edge allows.
    const QRect available = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const int over = frame.bottom() - available.bottom();
    if (over > 0) {
        move(x(), std::max(available.top() + (y() - frame.y()), y() - over));
    }
}

void CquorvaneDlg::OnSelChangeTab(int index) {
    m_visiblePage = index;
}

void CquorvaneDlg::OnSelChangeCipherMode(int index) {
    g_cipherMode = index == 1 ? 1 : 0;
    ShowSettingsOnPages();
}

void CquorvaneDlg::OnSelChangeKeyExchangeRole(int index) {
    g_keyExchangeRole = index == 1 ? 1 : 0;
    ShowSettingsOnPages();
}

void CquorvaneDlg::ShowSettingsOnPages() {
    for (CSM9PageDlg* page : m_pages) {
        page->ShowSettings(g_cipherMode, g_keyExchangeRole);
    }
}

void CquorvaneDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}

void CquorvaneDlg::OnSelfTest() {
    CSelfTestDlg selfTest(this);
    selfTest.exec();
}

} // namespace quorvane
