#pragma once
// The page frame shared by the ten pages: it builds a page's controls from its template table, and its
// confirm handler reads the input fields in the page's reading order, checks them, calls the page's entry
// point, reports the outcome in a message box and on success writes the outputs in the page's writing
// order. A page adds only its template and its call.
#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <span>
#include <vector>

#include "dialog_units.h"

class QPlainTextEdit;
class QPushButton;

enum class ControlKind {
    GroupBox,
    Edit,              // multi-line, vertical scroll bar, wraps at the box's width
    EditOneLine,       // the master private key style: one line scrolling sideways, vertical scroll bar
    EditNoScrollBar,   // as Edit without the scroll bar
    PushButton,        // a plain push button
    DefaultPushButton, // the page's default button
};

// One control of a page template, in template order (which is also the tab order).
struct PageControl {
    ControlKind kind;
    int id;           // control id; 0 for a group box, which has none
    const char* text; // group caption or button text, UTF-8
    DlgRect rect;     // position in dialog units
    const char* name; // object name the tests find the control by
};

enum class FieldKind {
    Hex,     // hexadecimal text of any length, passed with its byte count
    Fixed,   // hexadecimal text of exactly `size` bytes, passed alone (zero-filled when empty)
    Decimal, // a decimal number read as the C library reads an int
};

// One input field, in the page's reading order.
struct PageField {
    int editId;
    const char* caption; // the group caption; format errors name the field by it
    FieldKind kind;
    int size;                   // byte size of a Fixed field
    const char* missingMessage; // the message for an empty required field; nullptr: optional
};

struct PageTemplate {
    int width; // page size in dialog units
    int height;
    std::span<const PageControl> controls;
    std::span<const PageField> inputs; // reading order
    std::span<const int> outputs;      // writing order (edit ids)
    const char* successMessage;
    const char* failureMessage;
    // The caption of the one field that the entry point's SM9_BAD_INPUT (2) can only be about, so that it is
    // reported as that field's format error; nullptr: status 2 shows the failure message like any other.
    const char* badInputCaption = nullptr;
};

// What the frame hands to a page's entry-point call: the decoded inputs by edit id, and the output buffers
// the call fills, each with its in/out length.
class PageIo {
public:
    struct Output {
        std::vector<unsigned char> buffer;
        int length = 0; // capacity in, byte count out
    };

    // The bytes of a hex field (never null: an empty field gives a pointer to a zero byte) and its count.
    // A Fixed field always has its full size, zero-filled when the box was empty.
    const unsigned char* Bytes(int editId) const;
    int Count(int editId) const;
    // The value of a Decimal field.
    int Number(int editId) const;

    // A zero-filled output buffer of the given capacity for edit box editId, with its length set to the
    // capacity.
    Output& MakeOutput(int editId, int capacity);
    const Output* FindOutput(int editId) const;

    void SetBytes(int editId, std::vector<unsigned char> bytes);
    void SetNumber(int editId, int value);

private:
    std::map<int, std::vector<unsigned char>> m_bytes;
    std::map<int, int> m_numbers;
    std::map<int, Output> m_outputs;
};

// The C library's decimal text-to-int conversion: leading white space skipped, an optional sign, then the
// digits up to the first other character; no digits give 0. Out-of-range values saturate.
int DecimalToInt(const QByteArray& text);

// Whitespace-free hex digits of a field, or the reason the text is not well-formed hexadecimal.
struct HexFieldText {
    bool wellFormed = false;
    QByteArray digits; // the digits with all whitespace removed (valid only when wellFormed)
};
// Checks a field's text with the shared strict parser: spaces, tabs and line breaks are ignored; any other
// non-hex character or an odd number of digits makes it malformed.
HexFieldText CheckHexField(const QByteArray& text);

class CSM9PageDlg : public QWidget {
    Q_OBJECT
public:
    // Where the pages' messages go. By default a modal message box with the application's name as caption,
    // one OK button and no icon; tests install a hook that records the text instead.
    using MessageHook = std::function<void(QWidget* owner, const QString& text)>;
    static void SetMessageHook(MessageHook hook);
    static void ShowMessage(QWidget* owner, const QString& text);

    QPlainTextEdit* Edit(int id) const;
    QPushButton* ConfirmButton() const { return m_confirm; }
    // The page's size in pixels as its template gives it.
    QSize TemplateSize() const { return m_templateSize; }

protected:
    CSM9PageDlg(const PageTemplate& pageTemplate, const char* objectName, QWidget* parent);

    // Calls the page's entry point with the inputs and the output buffers of io; returns its status.
    virtual int Call(PageIo& io) = 0;

private:
    void OnConfirm();
    bool ReadInputs(PageIo& io);
    void WriteOutputs(const PageIo& io);

    const PageTemplate& m_template;
    std::map<int, QPlainTextEdit*> m_edits;
    QPushButton* m_confirm = nullptr;
    QSize m_templateSize;
};
