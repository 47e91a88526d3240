// SPDX-License-Identifier: Apache-2.0
// The frame of a page: its controls built from its template, the extras of each box (byte count, text switch,
// file button, context menu), the messages, and the confirm handler that reads, calls and writes.
#include "page_frame.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QStyle>
#include <QUrl>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTextOption>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#include "box_text.h"
#include "hex_codec.h"
#include "quorvane/sm9_api.h"
#include "ui_text.h"

namespace quorvane {

namespace {

// The slot is made on first use and handed out by reference, so SetMessageHook assigns straight
// into it. An empty function means that ShowMessage opens a real message box; the two slots below
// follow the same pattern.
CSM9PageDlg::MessageHook& Hook() {
    static CSM9PageDlg::MessageHook hook;
    return hook;
}

CSM9PageDlg::PasswordHook& PasswordPrompt() {
    static CSM9PageDlg::PasswordHook hook;
    return hook;
}

CSM9PageDlg::QuestionHook& QuestionPrompt() {
    static CSM9PageDlg::QuestionHook hook;
    return hook;
}

// The message box's caption shows whole: the box is at least as wide as the caption with the window
// frame's buttons beside it (a short message would make it narrower than its own title).
void FitCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + box.fontMetrics().height() * 12;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

QMessageBox::Icon IconOf(CSM9PageDlg::MessageKind kind) {
    switch (kind) {
    case CSM9PageDlg::MessageKind::Success:
        return QMessageBox::Information;
    case CSM9PageDlg::MessageKind::Failure:
        return QMessageBox::Critical;
    case CSM9PageDlg::MessageKind::Refused:
        return QMessageBox::Warning;
    case CSM9PageDlg::MessageKind::Info:
        break;
    }
    return QMessageBox::Information;
}

QStyle::StandardPixmap PixmapOf(CSM9PageDlg::MessageKind kind) {
    switch (kind) {
    case CSM9PageDlg::MessageKind::Failure:
        return QStyle::SP_MessageBoxCritical;
    case CSM9PageDlg::MessageKind::Refused:
        return QStyle::SP_MessageBoxWarning;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

// The colours of the status line: green for a success, red for a failure, amber for a refused input, each
// readable on a light and on a dark window.
QColor ColourOf(CSM9PageDlg::MessageKind kind, const QPalette& palette) {
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    switch (kind) {
    case CSM9PageDlg::MessageKind::Success:
        return dark ? QColor(0x6c, 0xd4, 0x7e) : QColor(0x1a, 0x7f, 0x37);
    case CSM9PageDlg::MessageKind::Failure:
        return dark ? QColor(0xff, 0x80, 0x80) : QColor(0xcf, 0x22, 0x2e);
    case CSM9PageDlg::MessageKind::Refused:
        return dark ? QColor(0xe3, 0xb3, 0x41) : QColor(0x9a, 0x67, 0x00);
    case CSM9PageDlg::MessageKind::Info:
        break;
    }
    return palette.color(QPalette::WindowText);
}

// An edit box of a page. Enter is a line break, as in any multi-line box, except in the one-line style,
// where it goes on to the window (which presses its default button), and in an identity box, where it moves
// the focus on (an identity has no line breaks); Tab moves the focus on. Its context menu adds the box's own
// entries after the standard ones; a file dropped on it is read as the file menu reads one.
class PageEdit final : public LineBox {
public:
    PageEdit(ControlKind kind, QWidget* parent) : LineBox(parent), m_oneLine(kind == ControlKind::EditOneLine) {
        setTabChangesFocus(true);
        // A scroll bar that is always shown keeps the viewport's width constant, so the text does
        // not wrap anew at the moment it outgrows the box.
        setVerticalScrollBarPolicy(kind == ControlKind::EditNoScrollBar ? Qt::ScrollBarAlwaysOff
                                                                        : Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        if (m_oneLine) {
            setLineWrapMode(QPlainTextEdit::NoWrap);
        } else {
            // Hex text has no spaces to break at: wrap anywhere at the box's width.
            setLineWrapMode(QPlainTextEdit::WidgetWidth);
            setWordWrapMode(QTextOption::WrapAnywhere);
        }
    }

    std::function<void(QMenu&)> extendMenu;
    std::function<void(const QString& path)> dropFile;
    bool enterMovesOn = false;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (m_oneLine && enter) {
            event->ignore();
            return;
        }
        // Shift+F10 opens the context menu as the Menu key does.
        if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
            const QPoint at = cursorRect().center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
            contextMenuEvent(&menu);
            event->accept();
            return;
        }
        if (enterMovesOn && enter && !(event->modifiers() & Qt::ControlModifier)) {
            focusNextChild();
            event->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    // A local file dropped on the box: its contents, not its address.
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return DroppedFile(source).isEmpty() ? QPlainTextEdit::canInsertFromMimeData(source) : true;
    }
    void insertFromMimeData(const QMimeData* source) override {
        const QString path = DroppedFile(source);
        if (!path.isEmpty() && dropFile) {
            dropFile(path);
            return;
        }
        QPlainTextEdit::insertFromMimeData(source);
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        // createStandardContextMenu hands over a new menu that the caller must delete. exec
        // returns after an entry was chosen or the menu was closed, so the unique_ptr frees it
        // when its entries are no longer needed.
        std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
        if (extendMenu) {
            menu->addSeparator();
            extendMenu(*menu);
        }
        menu->exec(event->globalPos());
    }

private:
    static QString DroppedFile(const QMimeData* source) {
        if (source == nullptr || !source->hasUrls() || source->urls().size() != 1 || !source->urls().front().isLocalFile()) {
            return {};
        }
        return source->urls().front().toLocalFile();
    }

    bool m_oneLine;
};

// The group box of a value box, drawn as its caption only: the box below it has a frame of its own, and a
// group frame around it would show as an empty strip wherever the box does not cover it.
class CaptionGroup final : public QGroupBox {
public:
    CaptionGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

protected:
    // The base class is deliberately not called, since it would draw the frame. The count label
    // and the tool buttons in the caption row are child widgets and paint themselves.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(QRect(0, 0, width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         title());
    }
};

// The font of the value boxes: the system's fixed-width family at the dialog size, so that digits line up,
// with the CJK families after it for text.
// The key under which a box's 文本/十六进制 choice is remembered.
QString TextModeKey(const QString& page, const QString& box) {
    return QStringLiteral("boxes/%1/%2/text").arg(page, box);
}

// The font of the value boxes: the system's fixed-width family at the dialog size, so that digits line up,
// with the CJK families after it for text.
QFont ValueFont(const QFont& dialogFont) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's name may be an alias ("monospace") that a list of families does not resolve: take the
    // family it stands for.
    QStringList families{QFontInfo(font).family(), QStringLiteral("Noto Sans Mono CJK SC")};
    families << dialogFont.families();
    font.setFamilies(families);
    font.setPointSize(dialogFont.pointSize());
    return font;
}

} // namespace

void SelectorBox::wheelEvent(QWheelEvent* event) {
    // Ignoring the event passes it to the parent and leaves the selection alone, so turning the
    // wheel with the pointer over the selector cannot change a setting by accident.
    event->ignore();
}

void CSM9PageDlg::SetMessageHook(MessageHook hook) {
    // The hook holds for all pages at once, and passing an empty function brings the real message
    // box back.
    Hook() = std::move(hook);
}

bool CSM9PageDlg::HasMessageHook() {
    return static_cast<bool>(Hook());
}

void CSM9PageDlg::SetPasswordHook(PasswordHook hook) {
    PasswordPrompt() = std::move(hook);
}

bool CSM9PageDlg::AskPassword(QWidget* owner, const QString& prompt, QString& password) {
    if (PasswordPrompt()) {
        return PasswordPrompt()(owner, prompt, password);
    }
    // getText returns an empty string on cancel, so the return value and not the text tells
    // whether a password was given. An empty password confirmed with OK is an answer.
    bool ok = false;
    password = QInputDialog::getText(owner, QApplication::applicationName(), prompt, QLineEdit::Password, QString(),
                                     &ok);
    return ok;
}

void CSM9PageDlg::ShowMessage(QWidget* owner, MessageKind kind, const QString& text, const QString& detail) {
    if (Hook()) {
        Hook()(owner, kind, text, detail);
        return;
    }
    QMessageBox box(IconOf(kind), QApplication::applicationName(), text, QMessageBox::Ok, owner);
    if (!detail.isEmpty()) {
        box.setInformativeText(detail);
    }
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    FitCaption(box);
    box.exec();
}

void CSM9PageDlg::SetQuestionHook(QuestionHook hook) {
    QuestionPrompt() = std::move(hook);
}

bool CSM9PageDlg::AskQuestion(QWidget* owner, const QString& text, const QString& detail, const QString& yes) {
    if (QuestionPrompt()) {
        return QuestionPrompt()(owner, text, detail);
    }
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text, QMessageBox::NoButton, owner);
    box.setInformativeText(detail);
    QPushButton* go = box.addButton(yes, QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    FitCaption(box);
    box.exec();
    return box.clickedButton() == go;
}

CSM9PageDlg::CSM9PageDlg(const PageTemplate& pageTemplate, const char* objectName, QWidget* parent)
    : QWidget(parent), m_template(pageTemplate) {
    setObjectName(QString::fromLatin1(objectName));
    setFont(DialogFont());
    const DialogUnits units(font());
    m_templateSize = units.ToPixels(pageTemplate.width, pageTemplate.height);
    // The page rectangle scrolls when the window is smaller than the template: on a small screen (or at a
    // large scale) the boxes scroll instead of the window growing past the screen.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("pageArea"));
    m_scroll->setWidget(m_canvas);
    const QFont valueFont = ValueFont(font());

    const auto place = [&](QWidget* widget, const DlgRect& rect) {
        const QRect pixels = units.ToPixels(rect);
        widget->setGeometry(pixels);
        m_placed.emplace_back(widget, pixels);
    };

    // Created in template order, so later controls lie above earlier ones and each edit box sits on top of
    // its group box.
    std::vector<std::pair<QGroupBox*, DlgRect>> groups;
    std::vector<std::pair<int, DlgRect>> boxRects;
    DlgRect confirmRect{};
    for (const PageControl& control : pageTemplate.controls) {
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::GroupBox: {
            auto* group = new CaptionGroup(UiText::tr(control.text), m_canvas);
            groups.emplace_back(group, control.rect);
            widget = group;
            break;
        }
        case ControlKind::Edit:
        case ControlKind::EditOneLine:
        case ControlKind::EditNoScrollBar: {
            auto* edit = new PageEdit(control.kind, m_canvas);
            edit->setFont(valueFont);
            m_boxes[control.id].edit = edit;
            boxRects.emplace_back(control.id, control.rect);
            widget = edit;
            break;
        }
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton: {
            auto* button = new QPushButton(UiText::tr(control.text), m_canvas);
            button->setDefault(control.kind == ControlKind::DefaultPushButton);
            connect(button, &QPushButton::clicked, this, &CSM9PageDlg::OnConfirm);
            m_confirm = button;
            confirmRect = control.rect;
            widget = button;
            break;
        }
        }
        widget->setObjectName(QString::fromLatin1(control.name));
        widget->setProperty("controlId", control.id);
        place(widget, control.rect);
    }

    // Each box belongs to the group box that holds its top edge.
    for (const auto& [id, rect] : boxRects) {
        for (const auto& [group, g] : groups) {
            const int middle = rect.x + rect.width / 2;
            if (rect.y >= g.y && rect.y < g.y + g.height && middle >= g.x && middle < g.x + g.width) {
                m_boxes[id].group = group;
            }
        }
    }
    for (const PageField& field : pageTemplate.inputs) {
        m_boxes[field.editId].field = &field;
    }
    for (const int id : pageTemplate.outputs) {
        m_boxes[id].output = true;
    }
    for (auto& [id, box] : m_boxes) {
        BuildBoxExtras(box, id);
    }

    // Beside the confirm button: the command line of the same operation.
    m_commandButton = new QPushButton(UiText::tr("复制命令"), m_canvas);
    m_commandButton->setObjectName(QStringLiteral("commandButton"));
    m_commandButton->setAutoDefault(false);
    m_commandButton->setToolTip(UiText::tr("把做同样运算的 sm9 命令行（含此页现有的值）复制到剪贴板"));
    place(m_commandButton, DlgRect{confirmRect.x - 64, confirmRect.y, 60, confirmRect.height});
    connect(m_commandButton, &QPushButton::clicked, this, &CSM9PageDlg::CopyCommandLine);

    // The setting the operation reads, where the user acts on it.
    if (pageTemplate.setting == PageSetting::CipherMode) {
        m_settingLabel = new QLabel(m_canvas);
        m_settingLabel->setObjectName(QStringLiteral("cipherModeLabel"));
        place(m_settingLabel, DlgRect{7, confirmRect.y + 3, confirmRect.x - 64 - 7 - 4, 8});
    } else if (pageTemplate.setting == PageSetting::KeyExchangeRole) {
        auto* roleLabel = new QLabel(UiText::tr("本方角色"), m_canvas);
        place(roleLabel, DlgRect{7, confirmRect.y + 3, 33, 8});
        m_roleSelector = new SelectorBox(m_canvas);
        m_roleSelector->setObjectName(QStringLiteral("roleSelector"));
        m_roleSelector->insertItem(0, UiText::tr("发起方"));
        m_roleSelector->insertItem(1, UiText::tr("响应方"));
        roleLabel->setBuddy(m_roleSelector);
        m_roleSelector->setAccessibleName(roleLabel->text());
        place(m_roleSelector, DlgRect{42, confirmRect.y, 52, confirmRect.height});
        connect(m_roleSelector, &QComboBox::activated, this, &CSM9PageDlg::roleChosen);
        m_settingLabel = new QLabel(m_canvas);
        m_settingLabel->setObjectName(QStringLiteral("roleLabel"));
        place(m_settingLabel, DlgRect{98, confirmRect.y + 3, 130, 8});
    }
    // Enter is a line break in the boxes; Ctrl+Enter runs the page from any of them.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* run = new QShortcut(keys, this);
        run->setContext(Qt::WidgetWithChildrenShortcut);
        connect(run, &QShortcut::activated, m_confirm, &QPushButton::click);
    }
    m_confirm->setToolTip(QStringLiteral("Ctrl+Enter"));
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    help->setContext(Qt::WidgetWithChildrenShortcut);
    connect(help, &QShortcut::activated, this, &CSM9PageDlg::ShowHelp);

    // While an operation runs (after a moment): a progress bar that says it is working, and 取消.
    m_progress = new QWidget(m_canvas);
    m_progress->setObjectName(QStringLiteral("progressRow"));
    auto* bar = new QProgressBar(m_progress);
    bar->setObjectName(QStringLiteral("progressBar"));
    bar->setRange(0, 0);
    bar->setAccessibleName(UiText::tr("运算进度"));
    // The bytes done of a job on files, beside the bar: drawn inside it, the figures run across its chunk.
    bar->setTextVisible(false);
    auto* done = new QLabel(m_progress);
    done->setObjectName(QStringLiteral("progressText"));
    done->hide();
    auto* cancel = new QPushButton(UiText::tr("取消"), m_progress);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    cancel->setToolTip(QStringLiteral("Esc"));
    connect(cancel, &QPushButton::clicked, this, &CSM9PageDlg::CancelOperation);
    auto* progressLayout = new QHBoxLayout(m_progress);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(bar, 1);
    progressLayout->addWidget(done);
    progressLayout->addWidget(cancel);
    place(m_progress, DlgRect{7, confirmRect.y, confirmRect.x - 64 - 7 - 4, confirmRect.height});
    m_progress->setAutoFillBackground(true);
    m_progress->hide();

    // Below the buttons: the last result, kept on the page with its icon and colour.
    m_status = new QWidget(m_canvas);
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_statusIcon = new QLabel(m_status);
    m_statusIcon->setObjectName(QStringLiteral("statusIcon"));
    m_statusText = new QLabel(m_status);
    m_statusText->setObjectName(QStringLiteral("statusText"));
    m_statusText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* statusLayout = new QHBoxLayout(m_status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(4);
    statusLayout->addWidget(m_statusIcon);
    statusLayout->addWidget(m_statusText, 1);
    place(m_status, DlgRect{7, confirmRect.y + confirmRect.height + 2, 330, 10});
    m_status->setAccessibleName(UiText::tr("运算结果"));

    ShowSettings(0, 0);
    SetTabOrder();
    resize(m_templateSize);
}

void CSM9PageDlg::BuildBoxExtras(Box& box, int editId) {
    connect(box.edit, &QPlainTextEdit::textChanged, this, [this, editId] {
        UpdateCount(editId);
        if (m_boxes[editId].field != nullptr) {
            OnInputChanged();
        }
    });
    auto* pageEdit = static_cast<PageEdit*>(box.edit);
    pageEdit->enterMovesOn = IsIdentityField(box.field);
    pageEdit->dropFile = [this, editId](const QString& path) { LoadFile(editId, path); };
    static_cast<PageEdit*>(box.edit)->extendMenu = [this, editId](QMenu& menu) {
        if (CanShowText(editId)) {
            QAction* text = menu.addAction(UiText::tr("以文本（UTF-8）显示"));
            text->setCheckable(true);
            text->setChecked(IsTextMode(editId));
            connect(text, &QAction::toggled, this, [this, editId](bool on) {
                if (SetTextMode(editId, on)) {
                    RememberTextMode(editId);
                }
            });
        }
        if (HoldsSummary(editId)) {
            connect(menu.addAction(UiText::tr("清除")), &QAction::triggered, this,
                    [this, editId] { ReleaseHeld(editId); });
        }
        if (!(m_boxes[editId].field != nullptr && m_boxes[editId].field->kind == FieldKind::Decimal)) {
            connect(menu.addAction(UiText::tr("从文件打开…")), &QAction::triggered, this,
                    [this, editId] { OpenFromFile(editId); });
            connect(menu.addAction(UiText::tr("保存到文件…")), &QAction::triggered, this,
                    [this, editId] { SaveToFile(editId); });
        }
    };
    if (box.group != nullptr) {
        box.edit->setAccessibleName(box.group->title());
        box.edit->setAccessibleDescription(
            (box.field != nullptr ? UiText::tr("输入") : UiText::tr("输出")) +
            (box.field != nullptr && box.field->kind == FieldKind::Fixed
                 ? UiText::tr("，") + ExpectedDigits(box.field->size)
                 : QString()) +
            (box.field != nullptr && box.field->missingMessage != nullptr ? UiText::tr("，必填") : QString()));
    }
    if (box.group == nullptr || (box.field != nullptr && box.field->kind == FieldKind::Decimal)) {
        return;
    }
    const QString name = box.edit->objectName();
    box.count = new QLabel(box.group);
    box.count->setObjectName(name + QStringLiteral("Count"));
    box.count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (CanShowText(editId)) {
        box.textSwitch = new QToolButton(box.group);
        box.textSwitch->setObjectName(name + QStringLiteral("TextSwitch"));
        box.textSwitch->setText(UiText::tr("文本"));
        box.textSwitch->setCheckable(true);
        box.textSwitch->setAutoRaise(true);
        box.textSwitch->setFocusPolicy(Qt::TabFocus);
        box.textSwitch->setAccessibleName(UiText::tr("文本：") + box.group->title());
        box.textSwitch->setAccessibleDescription(box.textSwitch->toolTip());
        box.textSwitch->setToolTip(UiText::tr("按下：以文本（UTF-8）输入和显示；弹起：十六进制"));
        connect(box.textSwitch, &QToolButton::toggled, this, [this, editId](bool on) {
            if (!SetTextMode(editId, on)) {
                const QSignalBlocker block(m_boxes[editId].textSwitch);
                m_boxes[editId].textSwitch->setChecked(!on);
                return;
            }
            RememberTextMode(editId);
        });
        // The box starts in the form the user chose last time.
        if (AppSettings().value(TextModeKey(objectName(), name), false).toBool()) {
            box.text = true;
            const QSignalBlocker block(box.textSwitch);
            box.textSwitch->setChecked(true);
        }
    }
    box.fileButton = new QToolButton(box.group);
    box.fileButton->setObjectName(name + QStringLiteral("FileButton"));
    box.fileButton->setText(UiText::tr("文件"));
    box.fileButton->setAutoRaise(true);
    // Focus by Tab, and a name that says which box it serves.
    box.fileButton->setFocusPolicy(Qt::TabFocus);
    box.fileButton->setAccessibleName(UiText::tr("文件：") + box.group->title());
    box.fileButton->setAccessibleDescription(UiText::tr("从文件打开此框的值，或把它保存到文件"));
    box.fileButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(box.fileButton);
    connect(menu->addAction(UiText::tr("从文件打开…")), &QAction::triggered, this,
            [this, editId] { OpenFromFile(editId); });
    connect(menu->addAction(UiText::tr("保存到文件…")), &QAction::triggered, this,
            [this, editId] { SaveToFile(editId); });
    box.fileButton->setMenu(menu);
    UpdateCount(editId);
}

QPlainTextEdit* CSM9PageDlg::Edit(int id) const {
    const auto it = m_boxes.find(id);
    return it == m_boxes.end() ? nullptr : it->second.edit;
}

bool CSM9PageDlg::CanShowText(int editId) const {
    return std::find(m_template.textFields.begin(), m_template.textFields.end(), editId) != m_template.textFields.end();
}

bool CSM9PageDlg::IsTextMode(int editId) const {
    const auto it = m_boxes.find(editId);
    return it != m_boxes.end() && it->second.text;
}

bool CSM9PageDlg::SetTextMode(int editId, bool text) {
    if (!CanShowText(editId)) {
        return false;
    }
    Box& box = m_boxes[editId];
    if (box.text == text) {
        return true;
    }
    if (HoldsSummary(editId)) {
        ShowMessage(this, MessageKind::Info, UiText::tr("无法切换为文本！"),
                    UiText::tr("框中是大值的摘要；右键“清除”后可重新输入。"));
        return false;
    }
    const QString current = box.edit->toPlainText();
    QString converted;
    if (text) {
        const HexFieldText hex = CheckHexField(current);
        if (!hex.wellFormed) {
            ShowMessage(this, MessageKind::Info, UiText::tr("无法切换为文本！"), HexProblem(hex, false));
            return false;
        }
        const QByteArray bytes = QByteArray::fromHex(hex.digits);
        if (!IsUtf8(bytes)) {
            ShowMessage(this, MessageKind::Info, UiText::tr("无法切换为文本！"),
                        UiText::tr("这 %1 字节不是 UTF-8 文本，只能以十六进制显示。").arg(bytes.size()));
            return false;
        }
        converted = QString::fromUtf8(bytes);
    } else {
        converted = QString::fromLatin1(current.toUtf8().toHex().toUpper());
    }
    box.text = text;
    if (box.textSwitch != nullptr) {
        const QSignalBlocker block(box.textSwitch);
        box.textSwitch->setChecked(text);
    }
    // The same value in the other form: no change of the input.
    ++m_quiet;
    box.edit->setPlainText(converted);
    --m_quiet;
    UpdateCount(editId);
    return true;
}

bool CSM9PageDlg::HoldsSummary(int editId) const {
    const auto it = m_boxes.find(editId);
    return it != m_boxes.end() && (!it->second.held.isEmpty() || !it->second.file.isEmpty());
}

QString CSM9PageDlg::HeldFile(int editId) const {
    const auto it = m_boxes.find(editId);
    return it == m_boxes.end() ? QString() : it->second.file;
}

namespace {

// The first and last bytes a summary shows.
constexpr int kSummaryShown = 32;

} // namespace

void CSM9PageDlg::HoldBytes(int editId, const QByteArray& bytes, const QString& origin) {
    Box& box = m_boxes.at(editId);
    box.file.clear();
    box.held = bytes;
    ShowSummary(editId, bytes.size(), origin, bytes.left(kSummaryShown), bytes.right(kSummaryShown));
}

bool CSM9PageDlg::HoldFile(int editId, const QString& path, const QString& origin) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(this, MessageKind::Refused, UiText::tr("无法读取文件！"), path + UiText::tr("：") + file.errorString());
        return false;
    }
    // Only the ends are read: the operation reads the rest from the file when it runs.
    const QByteArray first = file.read(kSummaryShown);
    const qint64 size = file.size();
    QByteArray last;
    if (file.seek(std::max<qint64>(0, size - kSummaryShown))) {
        last = file.read(kSummaryShown);
    }
    Box& box = m_boxes.at(editId);
    box.held.clear();
    box.held.squeeze();
    box.file = QFileInfo(path).absoluteFilePath();
    box.fileSize = size;
    ShowSummary(editId, size, origin, first, last);
    return true;
}

void CSM9PageDlg::ShowSummary(int editId, qint64 size, const QString& origin, const QByteArray& first,
                              const QByteArray& last) {
    Box& box = m_boxes.at(editId);
    // The summary is no text to switch: the switch waits until the box is cleared.
    if (box.textSwitch != nullptr) {
        box.textSwitch->setEnabled(false);
    }
    const QString summary = UiText::tr("〔%1 字节，%2；内容太长，不在此显示〕\n前 %3 字节：%4\n后 %3 字节：%5\n"
                                       "用“文件”→“保存到文件…”保存，右键“清除”后可重新输入。")
                                .arg(size)
                                .arg(origin)
                                .arg(kSummaryShown)
                                .arg(QString::fromLatin1(first.toHex(' ').toUpper()),
                                     QString::fromLatin1(last.toHex(' ').toUpper()));
    ++m_quiet;
    box.edit->setPlainText(summary);
    --m_quiet;
    box.edit->setReadOnly(true);
    UpdateCount(editId);
    if (box.field != nullptr) {
        OnInputChanged();
    }
}

void CSM9PageDlg::ReleaseHeld(int editId) {
    Box& box = m_boxes.at(editId);
    box.held.clear();
    box.held.squeeze();
    box.file.clear();
    box.fileSize = 0;
    if (box.textSwitch != nullptr) {
        box.textSwitch->setEnabled(true);
    }
    box.edit->setReadOnly(false);
    box.edit->clear();
}

void CSM9PageDlg::RememberTextMode(int editId) {
    const Box& box = m_boxes.at(editId);
    AppSettings().setValue(TextModeKey(objectName(), box.edit->objectName()), box.text);
}

void CSM9PageDlg::UpdateCount(int editId) {
    Box& box = m_boxes[editId];
    if (box.count == nullptr) {
        return;
    }
    const QString text = box.edit->toPlainText();
    QString label;
    QString tip;
    // An identity ending in a line break is almost always a pasted one: say so where the count is.
    QByteArray identityBytes;
    if (HoldsSummary(editId)) {
        const qint64 size = box.file.isEmpty() ? box.held.size() : box.fileSize;
        label = UiText::tr("%1 字节（摘要）").arg(size);
        tip = UiText::tr("框中是摘要，运算用的是全部 %1 字节").arg(size);
    } else if (box.text) {
        const QByteArray bytes = text.toUtf8();
        identityBytes = bytes;
        const QString hex = QString::fromLatin1(bytes.toHex().toUpper());
        label = UiText::tr("%1 字节").arg(bytes.size());
        // An input's bytes in the other form, so that text meant as hexadecimal shows; a listing or result the
        // tool wrote as text needs no such hint.
        if (box.field != nullptr && !bytes.isEmpty()) {
            label += QStringLiteral(" = ") + hex;
            tip = UiText::tr("文本的 UTF-8 字节（十六进制）：") + hex;
        }
    } else if (box.field != nullptr && (box.field->objectType != nullptr || box.field->kind == FieldKind::Object) &&
               IsPemText(text)) {
        label = UiText::tr("PEM 文本");
        tip = UiText::tr("PEM 文本：确定时读出其中的对象（加密的私钥会询问口令）");
    } else {
        const HexFieldText hex = CheckHexField(text);
        const int expected = box.field != nullptr && box.field->kind == FieldKind::Fixed ? box.field->size : 0;
        if (!hex.wellFormed) {
            label = UiText::tr("不是十六进制");
            tip = HexProblem(hex, CanShowText(editId));
        } else {
            const int count = hex.digitCount / 2;
            label = UiText::tr("%1 字节").arg(count);
            if (expected != 0 && count != 0 && count != expected) {
                label += UiText::tr("，应为 %1").arg(expected);
            }
            tip = expected != 0 ? UiText::tr("应为 ") + ExpectedDigits(expected) : QString();
            if (CanShowText(editId) && count > 0) {
                // What the bytes say as text, so that digits meant as text are not taken as hexadecimal
                // unnoticed ("20240001" is the four bytes 20 24 00 01).
                const QByteArray bytes = QByteArray::fromHex(hex.digits);
                identityBytes = bytes;
                if (IsReadableText(bytes)) {
                    QString shown = QString::fromUtf8(bytes);
                    shown.replace(QLatin1Char('\r'), QChar(0x23CE)).replace(QLatin1Char('\n'), QChar(0x23CE));
                    label += UiText::tr(" = 文本“%1”").arg(shown);
                    tip = UiText::tr("这些十六进制数字作为 UTF-8 文本读作：") + shown;
                } else {
                    label += UiText::tr("，不是可读文本");
                    tip = UiText::tr("这些字节不是可读的 UTF-8 文本；要输入文本，请按“文本”。");
                }
            }
        }
    }
    bool warn = false;
    if (IsIdentityField(box.field) && (identityBytes.endsWith('\n') || identityBytes.endsWith('\r'))) {
        label += UiText::tr("，末尾有换行！");
        tip = UiText::tr("此用户ID以换行结束，换行也算作ID的字节；多半是粘贴时带入的。");
        warn = true;
    }
    if (box.output && m_stale && !text.isEmpty()) {
        label = UiText::tr("输入已更改 · ") + label;
        tip = UiText::tr("此结果是按之前的输入算出的；输入已更改，请再按“确定”。");
    }
    QPalette countPalette = box.count->parentWidget()->palette();
    if (warn) {
        countPalette.setColor(QPalette::WindowText, ColourOf(MessageKind::Failure, countPalette));
    }
    box.count->setPalette(countPalette);
    box.count->setProperty("fullText", label);
    box.count->setText(box.count->fontMetrics().elidedText(label, Qt::ElideRight, std::max(box.count->width(), 1)));
    box.count->setToolTip(tip.isEmpty() ? label : tip);
}

bool CSM9PageDlg::HasContent() const {
    // All boxes count, results as well as inputs; a box with nothing but white space counts as
    // empty.
    return std::any_of(m_boxes.begin(), m_boxes.end(),
                       [](const auto& entry) { return !entry.second.edit->toPlainText().trimmed().isEmpty(); });
}

void CSM9PageDlg::ShowSettings(int cipherMode, int keyExchangeRole) {
    const bool changed = (m_template.setting == PageSetting::CipherMode && (cipherMode == 1 ? 1 : 0) != m_cipherMode) ||
                         (m_template.setting == PageSetting::KeyExchangeRole && (keyExchangeRole == 1 ? 1 : 0) != m_role);
    m_cipherMode = cipherMode == 1 ? 1 : 0;
    m_role = keyExchangeRole == 1 ? 1 : 0;
    if (changed) {
        OnInputChanged();
    }
    if (m_template.setting == PageSetting::CipherMode) {
        m_settingLabel->setText(UiText::tr("加密模式：") +
                                (m_cipherMode == 1 ? UiText::tr("结合KDF") : UiText::tr("基于KDF")) +
                                UiText::tr("（在窗口下方选择，双方须一致）"));
    } else if (m_template.setting == PageSetting::KeyExchangeRole) {
        m_roleSelector->setCurrentIndex(m_role);
        m_settingLabel->setText(m_role == 1 ? UiText::tr("结果依次为 SKB、SB、S2")
                                            : UiText::tr("结果依次为 SKA、S1、SA"));
    }
}

void CSM9PageDlg::WriteOutputs(const PageIo& io) {
    for (const int editId : m_template.outputs) {
        const PageIo::Output* out = io.FindOutput(editId);
        if (out == nullptr) {
            continue;
        }
        Box& box = m_boxes[editId];
        // On success an entry point reports at most the capacity it was given.
        const int count = std::clamp(out->length, 0, static_cast<int>(out->buffer.size()));
        const QByteArray bytes(reinterpret_cast<const char*>(out->buffer.data()), count);
        if (HoldsSummary(editId)) {
            ReleaseHeld(editId);
        }
        if (bytes.size() > kSummaryBytes) {
            HoldBytes(editId, bytes, UiText::tr("运算结果"));
            continue;
        }
        if (box.text) {
            if (IsUtf8(bytes)) {
                box.edit->setPlainText(QString::fromUtf8(bytes));
                continue;
            }
            // Bytes that are no text are shown as hexadecimal.
            SetTextMode(editId, false);
        }
        QByteArray text(2 * count + 1, '\0');
        int textLength = 2 * count;
        HexEncode(text.data(), &textLength, count, out->buffer.data());
        text.truncate(textLength);
        box.edit->setPlainText(QString::fromLatin1(text));
    }
}

QString CSM9PageDlg::FailureDetail(int status, const PageIo&) const {
    switch (status) {
    case -1:
        return UiText::tr(m_template.failureHint) + UiText::tr("（返回值 -1）");
    case 1:
        return UiText::tr("输出缓冲区不够大（返回值 1）。");
    case 2:
        return UiText::tr("有输入无法解码：点不在曲线上，或长度不对（返回值 2）。");
    default:
        return UiText::tr("返回值 %1。").arg(status);
    }
}

void CSM9PageDlg::OnConfirm() {
    if (OperationRunning() || !MayRun()) {
        return;
    }
    // Shared with the thread the operation runs on, which may outlive a cancelled wait.
    const auto io = std::make_shared<PageIo>();
    if (!ReadInputs(*io)) {
        return;
    }
    if (StreamedInput() != 0 && !m_boxes.at(StreamedInput()).file.isEmpty()) {
        ConfirmOnFiles(io);
        return;
    }
    emit operationStarted();
    int status = 0;
    if (CallsOffThread()) {
        if (!RunOffThread([this, io] { return Call(*io); }, nullptr, status)) {
            SetStatus(MessageKind::Info, UiText::tr("已取消。"), UiText::tr("运算的结果不写入。"));
            return;
        }
    } else {
        status = Call(*io);
    }
    emit operationFinished(status);
    Finish(status, *io, QString());
}

void CSM9PageDlg::ConfirmOnFiles(const std::shared_ptr<PageIo>& io) {
    const auto job = std::make_shared<FileJob>();
    job->input = m_boxes.at(StreamedInput()).file;
    job->cipherMode = g_cipherMode == 0 ? 0 : 1;
    const int outputId = StreamedOutput();
    if (outputId != 0) {
        // A large result goes to a file: asked for now, written as it is made.
        const Box& out = m_boxes.at(outputId);
        job->output = AskFilePath(this, FileDialog::Save,
                                  UiText::tr("保存：") + (out.group != nullptr ? out.group->title() : QString()),
                                  SuggestedFileName(outputId), UiText::tr("所有文件 (*)"));
        if (job->output.isEmpty()) {
            SetStatus(MessageKind::Info, UiText::tr("已取消。"), UiText::tr("没有选择保存结果的文件。"));
            return;
        }
    }
    emit operationStarted();
    int status = 0;
    if (!RunOffThread([this, io, job] { return CallOnFiles(*io, *job); }, &job->control, status) || job->cancelled) {
        SetStatus(MessageKind::Info, UiText::tr("已取消。"), UiText::tr("运算的结果不写入。"));
        return;
    }
    emit operationFinished(status);
    if (status == 0 && outputId != 0) {
        const QString written = job->output;
        HoldFile(outputId, written, UiText::tr("已写入 %1").arg(QDir::toNativeSeparators(written)));
    }
    Finish(status, *io, job->detail);
}

int CSM9PageDlg::CallOnFiles(PageIo&, FileJob&) {
    return SM9_FAILED;
}

void CSM9PageDlg::Finish(int status, const PageIo& io, const QString& detail) {
    if (status != 0) {
        // No output of an earlier run stays beside a failure.
        ClearOutputs();
        if (status == SM9_BAD_INPUT && m_template.badInputCaption != nullptr && detail.isEmpty()) {
            Report(MessageKind::Failure, FormatErrorMessage(m_template.badInputCaption));
        } else {
            Report(MessageKind::Failure, UiText::tr(m_template.failureMessage),
                   detail.isEmpty() ? FailureDetail(status, io) : detail);
        }
        return;
    }
    WriteOutputs(io);
    m_haveResult = true;
    MarkOutputsStale(m_changedWhileRunning);
    Report(MessageKind::Success, UiText::tr(m_template.successMessage));
}

namespace {

// The number of operations running (at most one: a page's 确定 waits while another runs).
std::atomic<int> g_running{0};

// How long an operation runs before the page shows its progress bar and 取消.
constexpr int kProgressDelayMs = 300;
// How often the progress bar of a job on files shows the bytes done.
constexpr int kProgressStepMs = 100;
// The progress bar's range for a job on files: thousandths of the input.
constexpr int kProgressSteps = 1000;

QString Megabytes(std::uint64_t bytes) {
    return QString::number(static_cast<double>(bytes) / (1 << 20), 'f', 1);
}

} // namespace

CSM9PageDlg::~CSM9PageDlg() {
    if (m_job != nullptr) {
        m_job->cancelled = true;
    }
    if (m_thread != nullptr) {
        m_thread->wait();
    }
}

bool CSM9PageDlg::OperationRunning() {
    return g_running.load() > 0;
}

void CSM9PageDlg::CancelOperation() {
    if (m_waiting == nullptr) {
        return;
    }
    if (m_job != nullptr) {
        // The job stops before its next piece; the wait ends when its thread does.
        m_job->cancelled = true;
        m_progress->findChild<QPushButton*>(QStringLiteral("cancelButton"))->setEnabled(false);
        return;
    }
    m_cancelled = true;
    m_waiting->quit();
}

bool CSM9PageDlg::RunOffThread(std::function<int()> work, FileJobControl* control, int& status) {
    // The thread keeps what it works on alive, so a cancelled wait leaves it nothing freed under it; its
    // result is dropped then.
    const auto result = std::make_shared<std::atomic<int>>(0);
    QThread* thread = QThread::create([work = std::move(work), result] { result->store(work()); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_thread = thread;
    QEventLoop loop;
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    auto* bar = m_progress->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    auto* cancel = m_progress->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    // A job on files shows the share of its input done; any other operation a bar that says it is working.
    bar->setRange(0, control != nullptr ? kProgressSteps : 0);
    bar->setValue(0);
    auto* doneText = m_progress->findChild<QLabel*>(QStringLiteral("progressText"));
    const auto doneLine = [](std::uint64_t done, std::uint64_t total) {
        const int percent = total == 0 ? 0 : static_cast<int>(done * 100 / total);
        return UiText::tr("%1 / %2 MB").arg(Megabytes(done), Megabytes(total)) + QStringLiteral("  (%1%)").arg(percent);
    };
    const auto showDone = [bar, doneText, control, doneLine] {
        const std::uint64_t total = control->total.load();
        const std::uint64_t done = std::min(control->done.load(), total);
        bar->setValue(total == 0 ? 0 : static_cast<int>(done * kProgressSteps / total));
        // As wide as its widest line (the whole done), so that the bar keeps its length as the figures grow.
        const int widest = doneText->fontMetrics().horizontalAdvance(doneLine(total, total));
        doneText->setMinimumWidth(std::max(doneText->minimumWidth(), widest));
        doneText->setText(doneLine(done, total));
    };
    QTimer steps;
    doneText->setVisible(control != nullptr);
    doneText->clear();
    doneText->setMinimumWidth(0);
    if (control != nullptr) {
        connect(&steps, &QTimer::timeout, this, showDone);
        steps.start(kProgressStepMs);
    }
    QTimer progress;
    progress.setSingleShot(true);
    connect(&progress, &QTimer::timeout, this, [this] {
        m_progress->show();
        // Where the page scrolls (a small screen, the trace panel open), the bar and 取消 come into view.
        m_scroll->ensureWidgetVisible(m_progress);
    });
    m_waiting = &loop;
    m_job = control;
    m_cancelled = false;
    m_changedWhileRunning = false;
    m_confirm->setEnabled(false);
    cancel->setEnabled(true);
    ++g_running;
    progress.start(kProgressDelayMs);
    thread->start();
    loop.exec();
    --g_running;
    if (control != nullptr && !control->cancelled.load()) {
        showDone();
    }
    m_waiting = nullptr;
    m_job = nullptr;
    m_progress->hide();
    m_confirm->setEnabled(true);
    if (m_cancelled) {
        return false;
    }
    status = result->load();
    return true;
}

void CSM9PageDlg::ExplainBox(int editId, const QString& text) {
    Box& box = m_boxes.at(editId);
    box.edit->setToolTip(text);
    box.edit->setAccessibleDescription(box.edit->accessibleDescription() + UiText::tr("。") + text);
    if (box.group != nullptr) {
        box.group->setToolTip(text);
    }
}

namespace {

// Where a box's value usually comes from, by the kind of object it holds.
QString SourceOf(const PageField& field) {
    const std::string_view type = field.objectType != nullptr ? field.objectType : "";
    const std::string_view option = field.option != nullptr ? field.option : "";
    if (type == "ppube" || type == "ppubs" || type == "msk") {
        return UiText::tr("来自“生成主密钥”页");
    }
    if (type == "sign-key" || type == "enc-key" || type == "exch-key") {
        return UiText::tr("来自“计算私钥”页（同一主密钥、此用户ID）");
    }
    if (type == "ct") {
        return UiText::tr("来自“加密”页的“输出”");
    }
    if (type == "sig") {
        return UiText::tr("来自“签名”页的“签名值”");
    }
    if (type == "enc") {
        return UiText::tr("来自“封装”页的“封装”");
    }
    if (option == "r") {
        return UiText::tr("来自本方在“密钥交换预处理”页得到的 r");
    }
    if (option == "ra" || option == "rb") {
        return UiText::tr("双方各自在“密钥交换预处理”页得到的 R");
    }
    if (option == "klen") {
        return UiText::tr("十进制字节数，1 至 64");
    }
    return UiText::tr("文本或十六进制，按框上方的“文本”切换");
}

} // namespace

QString CSM9PageDlg::HelpText() const {
    QStringList lines;
    for (const PageField& field : m_template.inputs) {
        const Box& box = m_boxes.at(field.editId);
        lines << UiText::tr("“%1”（输入%2）：%3。")
                     .arg(UiText::tr(field.caption),
                          field.missingMessage != nullptr ? UiText::tr("，必填") : UiText::tr("，可空"),
                          SourceOf(field));
        if (!box.edit->toolTip().isEmpty()) {
            lines << QStringLiteral("    ") + box.edit->toolTip();
        }
    }
    for (const int id : m_template.outputs) {
        const Box& box = m_boxes.at(id);
        lines
            << UiText::tr("“%1”（输出）：按“确定”后写入。").arg(box.group != nullptr ? box.group->title() : QString());
        if (!box.edit->toolTip().isEmpty()) {
            lines << QStringLiteral("    ") + box.edit->toolTip();
        }
    }
    lines << QString() << UiText::tr("同样的运算（复制命令）：") << CommandLine();
    return lines.join(QLatin1Char('\n'));
}

void CSM9PageDlg::ShowHelp() {
    ShowMessage(this, MessageKind::Info, UiText::tr("本页的说明"), HelpText());
}

void CSM9PageDlg::Refuse(int editId, const QString& text, const QString& detail) {
    Report(MessageKind::Refused, text, detail);
    const auto box = m_boxes.find(editId);
    if (box != m_boxes.end()) {
        box->second.edit->setFocus(Qt::OtherFocusReason);
        // A page that scrolls brings the box at fault into view, its caption with it.
        m_scroll->ensureWidgetVisible(box->second.group != nullptr ? static_cast<QWidget*>(box->second.group)
                                                                   : box->second.edit,
                                      0, 0);
        m_scroll->ensureWidgetVisible(box->second.edit, 0, 0);
    }
}

void CSM9PageDlg::Report(MessageKind kind, const QString& text, const QString& detail) {
    SetStatus(kind, text, detail);
    // A page that scrolls shows its status line.
    m_scroll->ensureWidgetVisible(m_status, 0, 0);
    ShowMessage(this, kind, text, detail);
}

void CSM9PageDlg::SetStatus(MessageKind kind, const QString& text, const QString& detail) {
    m_statusKind = kind;
    m_statusMessage = detail.isEmpty() ? text : text + QStringLiteral("  ") + detail;
    const int size = m_statusText->fontMetrics().height();
    m_statusIcon->setPixmap(style()->standardIcon(PixmapOf(kind), nullptr, this).pixmap(size, size));
    QPalette palette = m_statusText->palette();
    palette.setColor(QPalette::WindowText, ColourOf(kind, this->palette()));
    m_statusText->setPalette(palette);
    const QString shown = m_stale ? m_statusMessage + UiText::tr("（输入已更改）") : m_statusMessage;
    m_statusText->setText(shown);
    m_statusText->setToolTip(shown);
    m_statusText->setAccessibleName(shown);
}

QString CSM9PageDlg::StatusText() const {
    return m_statusText->text();
}

void CSM9PageDlg::OnInputChanged() {
    if (m_quiet == 0 && m_waiting != nullptr) {
        // The running operation read the inputs before this change: its result will be stale.
        m_changedWhileRunning = true;
    }
    if (m_quiet == 0 && m_haveResult && !m_stale) {
        MarkOutputsStale(true);
    }
}

void CSM9PageDlg::MarkOutputsStale(bool stale) {
    m_stale = stale;
    for (auto& [id, box] : m_boxes) {
        if (!box.output) {
            continue;
        }
        // A stale result is greyed: the text colour of a disabled box.
        QPalette palette = box.edit->palette();
        palette.setColor(QPalette::Text, this->palette().color(stale ? QPalette::Disabled : QPalette::Active,
                                                                  QPalette::Text));
        box.edit->setPalette(palette);
        box.edit->setProperty("stale", stale);
        UpdateCount(id);
    }
    if (m_statusKind != MessageKind::Info) {
        SetStatus(m_statusKind, m_statusMessage, QString());
    }
}

void CSM9PageDlg::ClearOutputs() {
    for (const int id : m_template.outputs) {
        if (HoldsSummary(id)) {
            ReleaseHeld(id);
        }
        m_boxes.at(id).edit->clear();
    }
    m_haveResult = false;
    MarkOutputsStale(false);
}

bool CSM9PageDlg::HasOutputs() const {
    return std::any_of(m_template.outputs.begin(), m_template.outputs.end(),
                       [this](int id) { return !m_boxes.at(id).edit->toPlainText().trimmed().isEmpty(); });
}

} // namespace quorvane
