// SPDX-License-Identifier: Apache-2.0
#pragma once
// The page frame shared by the pages: it builds a page's controls from its template table, lays them out
// (the template's positions at the window's default size; the value boxes take what the window grows by),
// and its confirm handler reads the input fields in the page's reading order, checks them, calls the page's
// entry point, reports the outcome in a message box and on success writes the outputs in the page's writing
// order. Around that it gives every value box its byte count, file open and save, and for identities and
// messages a switch between text (UTF-8) and hexadecimal; and it writes the equivalent sm9 command line.
// A page adds only its template and its call.
#include <QByteArray>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QThread>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "dialog_units.h"
#include "file_job.h"
#include "toolsupport/object_forms.h"

class QEventLoop;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;

namespace quorvane {

enum class ControlKind {
    GroupBox,
    Edit,              // multi-line, vertical scroll bar, wraps at the box's width
    EditOneLine,       // the master private key style: one line scrolling sideways, vertical scroll bar
    EditNoScrollBar,   // as Edit without the scroll bar
    PushButton,        // a plain push button
    DefaultPushButton, // the page's default button
};

// One control of a page template, in template order.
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
    Decimal, // a decimal number read as the C library reads an int; `size` is the largest that can succeed
    Object,  // an SM9 object as a user holds it: PEM text, passed as its bytes, or hexadecimal (DER or raw)
};

// One input field, in the page's reading order.
struct PageField {
    int editId;
    const char* caption; // the group caption; format errors name the field by it
    FieldKind kind;
    int size;                   // byte size of a Fixed field
    const char* missingMessage; // the message for an empty required field; nullptr: optional
    const char* option;         // the sm9 option of the value ("ppube"); a text value goes to "<option>-text";
                                // nullptr: the page writes the option itself (CommandOptions)
    // The kind of SM9 object the box holds as sm9 convert --type names it ("ppube", "enc-key", "sig", "ct"):
    // besides the raw hexadecimal, the box then takes the hexadecimal of the DER form and PEM text (an
    // encrypted key asks for its password), and the page gets the raw form. nullptr: no object.
    const char* objectType = nullptr;
};

// The process-wide setting a page's operation reads, shown on the page.
enum class PageSetting { None, CipherMode, KeyExchangeRole };

struct PageTemplate {
    int width; // page size in dialog units
    int height;
    std::span<const PageControl> controls;
    std::span<const PageField> inputs; // reading order
    std::span<const int> outputs;      // writing order (edit ids)
    const char* successMessage;
    const char* failureMessage;
    const char* failureHint;         // second line of a failure (status -1): what usually causes it
    const char* command;             // the sm9 command that does what the page does
    std::span<const int> textFields; // edit ids that can show text (UTF-8) instead of hexadecimal
    PageSetting setting;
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

// Whitespace-free hex digits of a field, or where the text stops being well-formed hexadecimal.
struct HexFieldText {
    bool wellFormed = false;
    QByteArray digits;     // the digits with all whitespace removed (valid only when wellFormed)
    int badCharacter = -1; // 0-based index (in characters) of the first character that is no digit, or -1
    int digitCount = 0;    // the hexadecimal digits before the first bad character (all of them when none is)
};
// Checks a field's text by the rules of the strict hexadecimal text that sm9 reads too: spaces, tabs and line
// breaks are ignored; any other non-hex character or an odd number of digits makes it malformed. It works on
// the box's characters, so that a message can name the character that is wrong.
HexFieldText CheckHexField(const QString& text);

// The height of one line of text in a text box with this font, as the box's document lays it out (a line
// that is not the last, which also carries the bottom margin).
qreal BoxLineHeight(const QFont& font);

// The text of a byte string in a box: UTF-8 text when that is asked for and the bytes are valid UTF-8
// (*asText tells which it became), otherwise upper-case hexadecimal.
QString BytesToBoxText(const QByteArray& bytes, bool* asText);

// Quotes a word for a POSIX shell (single quotes where needed).
QString ShellQuote(const QString& word);

// Labels, drop-downs and check boxes as wide as their texts need: in each row of `controls` (rectangles in
// one parent, changed in place) a control whose text needs more room grows, and the controls after it move
// right, as far as the row's end or the first control that `staysRight` keeps in place.
void FitTexts(std::vector<std::pair<const QWidget*, QRect*>>& controls, int rowEnd, const DialogUnits& units,
              const std::function<bool(const QWidget*)>& staysRight);

// A drop-down list that only a click or the keyboard changes: the mouse wheel passes over it, so scrolling
// a page never changes a setting by accident.
class SelectorBox final : public QComboBox {
    Q_OBJECT
public:
    explicit SelectorBox(QWidget* parent) : QComboBox(parent) {}

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// A text box that shows whole lines however its text is scrolled: the room around the text lies outside its
// viewport, so the viewport holds lines only.
class LineBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LineBox(QWidget* parent);
    // The height of the box that shows `lines` whole lines (with lines <= 0: as many as fit in `height`).
    int WholeLinesHeight(int height, int lines = 0) const;
    // The width of the text in a box of the given width: less its frame, the room around the text and the
    // vertical scroll bar when it has one.
    int TextWidth(int width) const;
};

class CSM9PageDlg : public QWidget {
    Q_OBJECT
public:
    // What a message reports: it chooses the message box's standard icon and the status line's colour.
    enum class MessageKind {
        Info,    // no result: a note (the copied command, a switch that cannot be made)
        Success, // the operation succeeded
        Failure, // the operation ran and said no
        Refused, // an input was refused before anything ran
    };
    // Where the pages' messages go. By default a modal message box with the application's name as caption,
    // the message, a second line (detail) that says what was expected and what was found, one OK button and
    // the standard icon of its kind; tests install a hook that records the texts instead.
    using MessageHook =
        std::function<void(QWidget* owner, MessageKind kind, const QString& text, const QString& detail)>;
    static void SetMessageHook(MessageHook hook);
    static bool HasMessageHook();
    static void ShowMessage(QWidget* owner, MessageKind kind, const QString& text, const QString& detail = QString());

    // Where a question goes that a destructive action asks first (replacing a shown master key, closing the
    // window with values in it): true goes on with `yes`. By default a modal question box whose default
    // button is Cancel; tests install a hook.
    using QuestionHook = std::function<bool(QWidget* owner, const QString& text, const QString& detail)>;
    static void SetQuestionHook(QuestionHook hook);
    static bool AskQuestion(QWidget* owner, const QString& text, const QString& detail, const QString& yes);

    // Where the file dialogs go: returns the chosen path, or an empty string for none. `suggested` is the
    // path the dialog starts at (the last folder used, and for saving a name for the box), `filter` the
    // types it offers. By default the platform's file dialog, which asks before replacing a file; tests
    // install a hook.
    enum class FileDialog { Open, Save };
    using FileDialogHook = std::function<QString(QWidget* owner, FileDialog kind, const QString& title,
                                                 const QString& suggested, const QString& filter)>;
    static void SetFileDialogHook(FileDialogHook hook);
    static QString AskFilePath(QWidget* owner, FileDialog kind, const QString& title, const QString& suggested = {},
                               const QString& filter = {});

    // Where the password of an encrypted key is asked for: true with the password, false when none is given.
    // By default a modal input dialog that hides what is typed; tests install a hook.
    using PasswordHook = std::function<bool(QWidget* owner, const QString& prompt, QString& password)>;
    static void SetPasswordHook(PasswordHook hook);
    static bool AskPassword(QWidget* owner, const QString& prompt, QString& password);

    QPlainTextEdit* Edit(int id) const;
    // The edit ids of the page's outputs, in writing order.
    std::span<const int> OutputIds() const { return m_template.outputs; }
    QPushButton* ConfirmButton() const { return m_confirm; }
    QPushButton* CommandButton() const { return m_commandButton; }
    // The page's size in pixels as its template gives it.
    QSize TemplateSize() const { return m_templateSize; }
    // The page rectangle within a tab control of the given size: its area below the tabs, 8 pixels in from
    // its left, right and bottom edges. Pages lay out their controls in it.
    static QRect PageRect(const QTabWidget& tabs, QSize tabSize);
    // The size of the page rectangle at the window's default size: there every control has its template
    // position; what the page grows beyond it goes to the value boxes.
    void SetReferenceSize(QSize size);

    // Whether a box shows text (UTF-8) rather than hexadecimal, and switching it. Switching keeps the
    // value: the hexadecimal of the text, or the text of the bytes; it is refused (with a message) when the
    // box's hexadecimal is malformed or its bytes are no UTF-8 text.
    bool IsTextMode(int editId) const;
    bool SetTextMode(int editId, bool text);
    bool CanShowText(int editId) const;

    // Reads a file into a box (its bytes; a key box also takes a file of hexadecimal text as it stands; a file
    // over kSummaryBytes in a box of any length is not read: the box stands for it) and writes a box to a file
    // (a text box its bytes, any other box its hexadecimal text and a line end; a box that stands for a file
    // copies it). Through the file dialog hook.
    bool OpenFromFile(int editId);
    bool SaveToFile(int editId);
    // SaveToFile of a box that stands for a file: a copy of the file.
    bool SaveFileCopy(int editId);
    // Reads the file at `path` into a box as OpenFromFile does (a file dropped on the box).
    bool LoadFile(int editId, const QString& path);
    // A value larger than this is not rendered: the box shows its size, first and last bytes. A result held in
    // memory keeps its bytes; a file larger than this keeps only its path, and the pages whose operation
    // streams (encryption, decryption, signature, verification) read it from there a piece at a time, writing
    // a large result to a file the user chooses when the operation starts.
    static constexpr qsizetype kSummaryBytes = 64 * 1024;
    bool HoldsSummary(int editId) const;
    // The file a box stands for (its summary shows it), or an empty string.
    QString HeldFile(int editId) const;
    // Puts a large value into a box as its bytes with a summary on show; ReleaseHeld empties the box.
    void HoldBytes(int editId, const QByteArray& bytes, const QString& origin);
    // Makes a box stand for the file at `path` (of more than kSummaryBytes), with a summary on show.
    bool HoldFile(int editId, const QString& path, const QString& origin);
    void ReleaseHeld(int editId);
    // The file name the save dialog suggests for a box ("master-private-key.hex", "alice-sign-key.hex",
    // "message.bin").
    QString SuggestedFileName(int editId) const;

    // The status line below the buttons: the last result of the page with the icon and colour of its kind.
    QString StatusText() const;
    // The page's help as F1 shows it.
    QString Help() const { return HelpText(); }
    MessageKind StatusKind() const { return m_statusKind; }
    // True when an input changed after the outputs were written: the outputs are greyed and say so.
    bool OutputsStale() const { return m_stale; }
    // True while an operation of any page runs: the window stays responsive, and the page shows a progress
    // bar and 取消 once it has taken more than a moment.
    static bool OperationRunning();
    // Cancels the running operation of this page: an operation on files stops before its next piece and
    // removes what it had written; the window stops waiting for any other, and writes nothing.
    void CancelOperation();

    // The sm9 command line that does what the page would do with its current values and settings. It names
    // the sm9 program (Sm9Program) and never carries a secret: a box holding a private key or r becomes a
    // file option (--msk-file, --key-file, --r-file) naming the file the box is to be saved to, and an
    // encrypted key reads its password with --pass stdin. CommandNotes says which files to save. An identity
    // too large to show (over kSummaryBytes) is too long for an argument: then there is no command (empty),
    // and CommandNotes says why.
    QString CommandLine() const;
    QStringList CommandNotes() const;
    // The sm9 beside the desktop tool, else the one on the search path, else the bare name; tests set one.
    static QString Sm9Program();
    static QString FindSm9(const QString& toolFolder);
    static void SetSm9Program(const QString& path);
    // True when any box holds text.
    bool HasContent() const;

    // The settings shown on the page: the cipher mode (0 KDF, 1 SM4) and the key-exchange role (0 initiator,
    // 1 responder). The main window passes each change on; the page's own role selector reports a user's
    // choice through roleChosen.
    void ShowSettings(int cipherMode, int keyExchangeRole);

    // A cancelled operation may still run: the page goes only after it has ended.
    ~CSM9PageDlg() override;

signals:
    // Around the call of the entry point: the trace of one operation lies between the two.
    void operationStarted();
    void operationFinished(int status);
    void roleChosen(int role);

protected:
    CSM9PageDlg(const PageTemplate& pageTemplate, const char* objectName, QWidget* parent);

    // Calls the page's entry point with the inputs and the output buffers of io; returns its status.
    virtual int Call(PageIo& io) = 0;
    // The second line of the failure message for a status other than 0.
    virtual QString FailureDetail(int status, const PageIo& io) const;
    // Options of the page's sm9 command beyond those of its fields (as words).
    virtual QStringList CommandOptions() const { return {}; }
    // Asked before the inputs are read: false leaves the page as it is (a question was answered no).
    virtual bool MayRun() { return true; }
    // Whether Call may run on a thread of its own (it touches no widget and asks nothing).
    virtual bool CallsOffThread() const { return true; }
    // A page whose operation streams: the input box it can read from a file (0: none), the output box whose
    // value it then writes to a file (0: none), and the operation on those files, run on a thread of its own
    // with the small inputs in io (the streamed one is not read into it).
    virtual int StreamedInput() const { return 0; }
    virtual int StreamedOutput() const { return 0; }
    virtual int CallOnFiles(PageIo& io, FileJob& job);
    // True when an output box holds text.
    bool HasOutputs() const;

    // A control of the page's own beside those of its template, at a position in dialog units: laid out and
    // kept in place like the template's buttons and selectors.
    void PlaceControl(QWidget* widget, const DlgRect& rect);
    // Asks for a path through the file dialog hook (suggesting `suggestedName` in the last folder) and writes
    // `data` there, atomically and, for a secret, readable by the owner only; false (after a message when
    // the file cannot be written) otherwise.
    bool SaveBytes(const QString& title, const QByteArray& data, const QString& suggestedName = QString(),
                   bool secret = true);
    // The prompt of an encrypted key's password: `prompt` in the password dialog (or its hook).
    SM9PasswordPrompt PasswordPromptFor(const QString& prompt);
    QWidget* Canvas() const { return m_canvas; }
    // The size in bytes of the whole value a box holds when it is full (a signature, a point): the box is made
    // tall enough for all of its digits. The fixed-size inputs have theirs already.
    void ShowWholeValue(int editId, int bytes);
    // A tooltip on a box and its caption, which is also the box's accessible description.
    void ExplainBox(int editId, const QString& text);

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Box {
        QPlainTextEdit* edit = nullptr;
        QGroupBox* group = nullptr; // the group box whose caption names the box
        QLabel* count = nullptr;    // the byte count beside the caption
        QToolButton* textSwitch = nullptr;
        QToolButton* fileButton = nullptr;
        const PageField* field = nullptr; // null for an output
        bool text = false;
        bool output = false;
        // A value too large to show (more than kSummaryBytes): its bytes, or the file it stands for; the box
        // shows a summary of them.
        QByteArray held;
        QString file;
        qint64 fileSize = 0;
        int valueBytes = 0; // the size of its whole value, or 0 (ShowWholeValue)
    };

    // An object field's value in its raw form, when the box holds another form of the object.
    struct ObjectValue {
        bool read = false; // false: the box holds the raw hexadecimal (or is empty), read as any field
        std::vector<unsigned char> raw;
        std::vector<unsigned char> masterPublic; // the master public key a key file carries, or empty
    };

    void OnConfirm();
    // The confirm handler's end for a page whose streamed input stands for a file.
    void ConfirmOnFiles(const std::shared_ptr<PageIo>& io);
    // Runs `work` on a thread of its own while the window goes on; false when it was cancelled. With a job's
    // control the progress bar shows the bytes done, and 取消 asks the job to stop and waits for it.
    bool RunOffThread(std::function<int()> work, FileJobControl* control, int& status);
    // Shows a summary of a large value: its size, where it is, its first and last bytes.
    void ShowSummary(int editId, qint64 size, const QString& origin, const QByteArray& first, const QByteArray& last);
    // Reports the end of an operation: a failure clears the outputs, a success writes them.
    void Finish(int status, const PageIo& io, const QString& detail);
    // A refused input: its message, the status line, and the focus on the box at fault.
    void Refuse(int editId, const QString& text, const QString& detail);
    void SetStatus(MessageKind kind, const QString& text, const QString& detail);
    // Reports an outcome: the status line first, then the message (after the outputs are written).
    void Report(MessageKind kind, const QString& text, const QString& detail = QString());
    void OnInputChanged();
    void MarkOutputsStale(bool stale);
    void ClearOutputs();
    void RememberTextMode(int editId);

    // F1: what each box is, where its value comes from, and the equivalent command.
    void ShowHelp();
    QString HelpText() const;
    bool ReadInputs(PageIo& io);
    // Reads an object field that holds PEM text or DER (once per confirmation: `values` keeps what was read).
    // False after a message.
    bool ReadObjectField(const PageField& field, std::map<int, ObjectValue>& values);
    void WriteOutputs(const PageIo& io);
    void CopyCommandLine();
    void UpdateCount(int editId);
    void ShowBoxMenu(int editId, const QPoint& globalPos);
    // Sizes the canvas to the page area (taller where the controls need it, then it scrolls) and lays it out.
    void FitCanvas();
    void LayoutControls();
    // Where every control goes on a canvas of the given size; returns the height the controls need (more
    // than the canvas's: it scrolls).
    int ArrangeControls(QSize canvas, std::map<const QWidget*, QRect>& placed) const;
    // The lines a box needs for its whole value at the given width (1 where its value has no fixed size).
    int ValueLines(int editId, int width) const;
    void SetTabOrder();
    void BuildBoxExtras(Box& box, int editId);
    QString BoxValueForCommand(const Box& box) const;
    // A box whose value stays off the command line (a private key, r): the file option then names the file.
    bool IsSecretForCommand(const Box& box) const;
    // The words of the command and the notes that go with it.
    QStringList CommandWords(QStringList* notes) const;
    void ShowCommand(const QString& command, const QStringList& notes);

    const PageTemplate& m_template;
    QScrollArea* m_scroll = nullptr; // the page rectangle inside the tab control's frame
    QWidget* m_canvas = nullptr;     // what it shows: at least the reference size
    std::map<int, Box> m_boxes;
    std::vector<std::pair<QWidget*, QRect>> m_placed; // every control with its template rectangle in pixels
    QPushButton* m_confirm = nullptr;
    QPushButton* m_commandButton = nullptr;
    QLabel* m_settingLabel = nullptr;
    QComboBox* m_roleSelector = nullptr;
    QWidget* m_progress = nullptr; // the progress bar and 取消 while an operation runs
    QEventLoop* m_waiting = nullptr; // the loop that waits for the running operation
    FileJobControl* m_job = nullptr; // the running job's control, when it is one on files
    QPointer<QThread> m_thread;      // the thread of the last operation until it has ended
    bool m_cancelled = false;
    bool m_changedWhileRunning = false;
    QWidget* m_status = nullptr;
    QLabel* m_statusIcon = nullptr;
    QLabel* m_statusText = nullptr;
    MessageKind m_statusKind = MessageKind::Info;
    QString m_statusMessage; // the status line's text without the stale mark
    bool m_haveResult = false; // the outputs hold the result of the last run
    bool m_stale = false;
    int m_quiet = 0; // > 0 while the frame itself rewrites an input (a text/hexadecimal switch)
    QSize m_templateSize;
    QSize m_referenceSize;
    int m_cipherMode = 0;
    int m_role = 0;
};

} // namespace quorvane
