#include "page_frame.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextOption>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>
#include <utility>

#include "api/hex_text.h"
#include "hex_codec.h"
#include "sm9_api.h"

namespace {

// One zero byte: what an empty hex field points to, so no entry point ever receives a null input.
const unsigned char kZeroByte = 0;

CSM9PageDlg::MessageHook& Hook() {
    static CSM9PageDlg::MessageHook hook;
    return hook;
}

// An edit box of a page. Enter never becomes a line break: the key goes on to the window, which presses
// its default button; Tab moves the focus on.
class PageEdit final : public QPlainTextEdit {
public:
    PageEdit(ControlKind kind, QWidget* parent) : QPlainTextEdit(parent) {
        setTabChangesFocus(true);
        setVerticalScrollBarPolicy(kind == ControlKind::EditNoScrollBar ? Qt::ScrollBarAlwaysOff
                                                                        : Qt::ScrollBarAlwaysOn);
        if (kind == ControlKind::EditOneLine) {
            setLineWrapMode(QPlainTextEdit::NoWrap);
            setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        } else {
            // Hex text has no spaces to break at: wrap anywhere at the box's width.
            setLineWrapMode(QPlainTextEdit::WidgetWidth);
            setWordWrapMode(QTextOption::WrapAnywhere);
            setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->ignore();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

// The whitespace a hex field may hold anywhere: spaces, tabs and line breaks.
bool IsFieldSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The white space the C library's decimal conversion skips.
bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

QString FormatErrorMessage(const char* caption) {
    return QString::fromUtf8(caption) + QStringLiteral("格式错误！");
}

} // namespace

// ---- PageIo ------------------------------------------------------------------------------------------

const unsigned char* PageIo::Bytes(int editId) const {
    const auto it = m_bytes.find(editId);
    if (it == m_bytes.end() || it->second.empty()) {
        return &kZeroByte;
    }
    return it->second.data();
}

int PageIo::Count(int editId) const {
    const auto it = m_bytes.find(editId);
    return it == m_bytes.end() ? 0 : static_cast<int>(it->second.size());
}

int PageIo::Number(int editId) const {
    const auto it = m_numbers.find(editId);
    return it == m_numbers.end() ? 0 : it->second;
}

PageIo::Output& PageIo::MakeOutput(int editId, int capacity) {
    Output& out = m_outputs[editId];
    // At least one byte, so the buffer is never null even for a zero capacity.
    out.buffer.assign(static_cast<std::size_t>(std::max(capacity, 1)), 0);
    out.length = capacity;
    return out;
}

const PageIo::Output* PageIo::FindOutput(int editId) const {
    const auto it = m_outputs.find(editId);
    return it == m_outputs.end() ? nullptr : &it->second;
}

void PageIo::SetBytes(int editId, std::vector<unsigned char> bytes) {
    m_bytes[editId] = std::move(bytes);
}

void PageIo::SetNumber(int editId, int value) {
    m_numbers[editId] = value;
}

// ---- text checks -------------------------------------------------------------------------------------

int DecimalToInt(const QByteArray& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

HexFieldText CheckHexField(const QByteArray& text) {
    HexFieldText result;
    std::vector<std::uint8_t> bytes;
    const std::string_view view(text.constData(), static_cast<std::size_t>(text.size()));
    if (!ParseHexText(view, bytes).ok()) {
        return result;
    }
    // Well-formed: what is left after dropping the whitespace is an even number of hex digits.
    result.digits.reserve(text.size());
    for (const char c : text) {
        if (!IsFieldSpace(c)) {
            result.digits.append(c);
        }
    }
    result.wellFormed = true;
    return result;
}

// ---- the frame ---------------------------------------------------------------------------------------

void CSM9PageDlg::SetMessageHook(MessageHook hook) {
    Hook() = std::move(hook);
}

void CSM9PageDlg::ShowMessage(QWidget* owner, const QString& text) {
    if (Hook()) {
        Hook()(owner, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, owner);
    box.exec();
}

CSM9PageDlg::CSM9PageDlg(const PageTemplate& pageTemplate, const char* objectName, QWidget* parent)
    : QWidget(parent), m_template(pageTemplate) {
    setObjectName(QString::fromLatin1(objectName));
    setFont(DialogFont());
    const DialogUnits units(font());
    m_templateSize = units.ToPixels(pageTemplate.width, pageTemplate.height);
    resize(m_templateSize);

    // Created in template order: that is the tab order, and later controls lie above earlier ones, so
    // each edit box sits on top of its group box.
    for (const PageControl& control : pageTemplate.controls) {
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::GroupBox:
            widget = new QGroupBox(QString::fromUtf8(control.text), this);
            break;
        case ControlKind::Edit:
        case ControlKind::EditOneLine:
        case ControlKind::EditNoScrollBar: {
            auto* edit = new PageEdit(control.kind, this);
            m_edits[control.id] = edit;
            widget = edit;
            break;
        }
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton: {
            auto* button = new QPushButton(QString::fromUtf8(control.text), this);
            button->setDefault(control.kind == ControlKind::DefaultPushButton);
            connect(button, &QPushButton::clicked, this, &CSM9PageDlg::OnConfirm);
            m_confirm = button;
            widget = button;
            break;
        }
        }
        widget->setObjectName(QString::fromLatin1(control.name));
        widget->setProperty("controlId", control.id);
        widget->setGeometry(units.ToPixels(control.rect));
    }
}

QPlainTextEdit* CSM9PageDlg::Edit(int id) const {
    const auto it = m_edits.find(id);
    return it == m_edits.end() ? nullptr : it->second;
}

bool CSM9PageDlg::ReadInputs(PageIo& io) {
    for (const PageField& field : m_template.inputs) {
        // The whole text of the box, however long.
        const QByteArray text = Edit(field.editId)->toPlainText().toUtf8();
        if (field.kind == FieldKind::Decimal) {
            const int value = DecimalToInt(text);
            if (value == 0 && field.missingMessage != nullptr) {
                ShowMessage(this, QString::fromUtf8(field.missingMessage));
                return false;
            }
            io.SetNumber(field.editId, value);
            continue;
        }

        const HexFieldText hex = CheckHexField(text);
        if (!hex.wellFormed) {
            ShowMessage(this, FormatErrorMessage(field.caption));
            return false;
        }
        const int count = static_cast<int>(hex.digits.size() / 2);
        if (field.kind == FieldKind::Fixed && count != 0 && count != field.size) {
            ShowMessage(this, FormatErrorMessage(field.caption));
            return false;
        }
        if (count == 0 && field.missingMessage != nullptr) {
            ShowMessage(this, QString::fromUtf8(field.missingMessage));
            return false;
        }

        // A fixed-size field is passed alone: the entry point reads its full size, so an empty optional
        // one is passed as its zero-filled buffer.
        std::vector<unsigned char> bytes(static_cast<std::size_t>(field.kind == FieldKind::Fixed ? field.size : count));
        int length = count;
        HexDecode(static_cast<int>(hex.digits.size()), &length, hex.digits.constData(), bytes.data());
        io.SetBytes(field.editId, std::move(bytes));
    }
    return true;
}

void CSM9PageDlg::WriteOutputs(const PageIo& io) {
    for (const int editId : m_template.outputs) {
        const PageIo::Output* out = io.FindOutput(editId);
        if (out == nullptr) {
            continue;
        }
        // On success an entry point reports at most the capacity it was given.
        const int count = std::clamp(out->length, 0, static_cast<int>(out->buffer.size()));
        QByteArray text(2 * count + 1, '\0');
        int textLength = 2 * count;
        HexEncode(text.data(), &textLength, count, out->buffer.data());
        text.truncate(textLength);
        Edit(editId)->setPlainText(QString::fromLatin1(text));
    }
}

void CSM9PageDlg::OnConfirm() {
    PageIo io;
    if (!ReadInputs(io)) {
        return;
    }
    const int status = Call(io);
    if (status == SM9_BAD_INPUT && m_template.badInputCaption != nullptr) {
        ShowMessage(this, FormatErrorMessage(m_template.badInputCaption));
        return;
    }
    if (status != 0) {
        ShowMessage(this, QString::fromUtf8(m_template.failureMessage));
        return;
    }
    ShowMessage(this, QString::fromUtf8(m_template.successMessage));
    WriteOutputs(io);
}
