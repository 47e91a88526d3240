// SPDX-License-Identifier: Apache-2.0
// The sm9 command line that does what a page does with its current values and settings.
#include "page_frame.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

#include "box_text.h"
#include "ui_text.h"

namespace quorvane {

QString ShellQuote(const QString& word) {
    static const QString safe =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.,/:=+@%");
    const bool plain =
        !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return safe.contains(c); });
    if (plain) {
        return word;
    }
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString CSM9PageDlg::BoxValueForCommand(const Box& box) const {
    const QString text = box.edit->toPlainText();
    if (IsPemText(text)) {
        // sm9 reads PEM text from the hexadecimal of its bytes too.
        return QString::fromLatin1(text.toUtf8().toHex().toUpper());
    }
    const HexFieldText hex = CheckHexField(text);
    if (!hex.wellFormed) {
        return text; // sm9 reports what is wrong with it
    }
    if (hex.digits.isEmpty() && box.field->kind == FieldKind::Fixed) {
        // An empty optional value of fixed size is passed as its zero-filled buffer.
        return QStringLiteral("00").repeated(box.field->size);
    }
    return QString::fromLatin1(hex.digits);
}

namespace {

// The longest argument Linux passes to a program, its terminating zero included (MAX_ARG_STRLEN).
constexpr qsizetype kLongestArgument = 128 * 1024;

QString& Sm9Override() {
    static QString path;
    return path;
}

} // namespace

QString CSM9PageDlg::FindSm9(const QString& toolFolder) {
    const QFileInfo beside(QDir(toolFolder).filePath(QStringLiteral("sm9")));
    if (beside.isFile() && beside.isExecutable()) {
        return beside.absoluteFilePath();
    }
    const QString installed = QStandardPaths::findExecutable(QStringLiteral("sm9"));
    return installed.isEmpty() ? QStringLiteral("sm9") : installed;
}

QString CSM9PageDlg::Sm9Program() {
    return Sm9Override().isEmpty() ? FindSm9(QCoreApplication::applicationDirPath()) : Sm9Override();
}

void CSM9PageDlg::SetSm9Program(const QString& path) {
    Sm9Override() = path;
}

bool CSM9PageDlg::IsSecretForCommand(const Box& box) const {
    if (box.field == nullptr || box.field->option == nullptr) {
        return false;
    }
    if (!box.held.isEmpty()) {
        return true; // a large value goes through its file too
    }
    if (box.text) {
        return false;
    }
    const std::string_view option(box.field->option);
    const bool secret = option == "msk" || option == "key" || option == "r";
    // An empty optional key is passed as zeros, which are no secret.
    return secret && (IsPemText(box.edit->toPlainText()) || !CheckHexField(box.edit->toPlainText()).digits.isEmpty());
}

QStringList CSM9PageDlg::CommandWords(QStringList* notes) const {
    QStringList words{ShellQuote(Sm9Program()), QString::fromLatin1(m_template.command)};
    bool password = false;
    for (const PageField& field : m_template.inputs) {
        if (field.option == nullptr) {
            continue;
        }
        const Box& box = m_boxes.at(field.editId);
        const QString option = QStringLiteral("--") + QString::fromLatin1(field.option);
        if (IsIdentityField(&field) && (!box.held.isEmpty() || !box.file.isEmpty())) {
            // sm9 takes an identity only as an argument, and Linux limits one argument to 128 KiB: the hex
            // of an identity over 64 KiB does not fit, so there is no command to give.
            if (notes != nullptr) {
                *notes = QStringList{UiText::tr("“%1”超过 64 KiB，写成命令行参数太长（一个参数最多 128 KiB），"
                                                "sm9 又不从文件读用户ID，所以此页没有可用的命令。")
                                         .arg(UiText::tr(field.caption))};
            }
            return {};
        }
        if (field.kind == FieldKind::Decimal) {
            words << option << QString::number(DecimalToInt(box.edit->toPlainText().toUtf8()));
        } else if (field.editId == StreamedInput() && !box.file.isEmpty()) {
            // A large message or ciphertext: the file it came from, and the result into a file too.
            words << option + QStringLiteral("-file") << ShellQuote(box.file);
            if (StreamedOutput() != 0) {
                words << QStringLiteral("--out-file") << ShellQuote(SuggestedFileName(StreamedOutput()));
            }
        } else if (IsSecretForCommand(box)) {
            // Arguments are visible to every user of the machine: the secret goes through a file.
            const QString file = SuggestedFileName(field.editId);
            words << option + QStringLiteral("-file") << ShellQuote(file);
            if (notes != nullptr) {
                *notes << UiText::tr("先把“%1”保存为 %2（框上的“文件”→“保存到文件…”），再在同一文件夹中运行。")
                              .arg(UiText::tr(field.caption), file);
            }
            const QString text = box.edit->toPlainText();
            password = password || (IsPemText(text) && text.contains(QStringLiteral("ENCRYPTED")));
        } else {
            const QString value = box.text ? box.edit->toPlainText() : BoxValueForCommand(box);
            // Linux takes one argument of at most 128 KiB with its terminating zero (the hex of a 64 KiB box
            // is already one byte too many).
            if (value.toUtf8().size() >= kLongestArgument) {
                if (notes != nullptr) {
                    *notes = QStringList{UiText::tr("“%1”写成命令行参数太长（一个参数最多 128 KiB），所以此页没有可用的命令。")
                                             .arg(UiText::tr(field.caption))};
                }
                return {};
            }
            words << (box.text ? option + QStringLiteral("-text") : option) << ShellQuote(value);
        }
    }
    if (password) {
        words << QStringLiteral("--pass") << QStringLiteral("stdin");
        if (notes != nullptr) {
            *notes << UiText::tr("密钥已加密：sm9 从标准输入读口令，运行后输入口令并按回车。");
        }
    }
    if (m_template.setting == PageSetting::CipherMode) {
        words << QStringLiteral("--mode") << (m_cipherMode == 1 ? QStringLiteral("sm4") : QStringLiteral("kdf"));
    } else if (m_template.setting == PageSetting::KeyExchangeRole) {
        words << QStringLiteral("--role") << (m_role == 1 ? QStringLiteral("responder") : QStringLiteral("initiator"));
    }
    words << CommandOptions();
    return words;
}

QString CSM9PageDlg::CommandLine() const {
    return CommandWords(nullptr).join(QLatin1Char(' '));
}

QStringList CSM9PageDlg::CommandNotes() const {
    QStringList notes;
    CommandWords(&notes);
    return notes;
}

void CSM9PageDlg::CopyCommandLine() {
    QStringList notes;
    const QString command = CommandWords(&notes).join(QLatin1Char(' '));
    if (command.isEmpty()) {
        ShowMessage(this, MessageKind::Info, UiText::tr("没有复制 sm9 命令。"), notes.join(QLatin1Char('\n')));
        return;
    }
    QApplication::clipboard()->setText(command);
    ShowCommand(command, notes);
}

void CSM9PageDlg::ShowCommand(const QString& command, const QStringList& notes) {
    if (HasMessageHook()) {
        ShowMessage(this, MessageKind::Info, UiText::tr("已把 sm9 命令复制到剪贴板。"),
                    notes.isEmpty() ? command : command + QLatin1Char('\n') + notes.join(QLatin1Char('\n')));
        return;
    }
    // The whole command in a field that scrolls and can be selected and copied again, the notes below it.
    QDialog dialog(this);
    dialog.setWindowTitle(QApplication::applicationName());
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(UiText::tr("已把 sm9 命令复制到剪贴板。"), &dialog));
    auto* field = new QPlainTextEdit(command, &dialog);
    field->setObjectName(QStringLiteral("commandField"));
    field->setReadOnly(true);
    field->setAccessibleName(UiText::tr("sm9 命令"));
    field->setFont(Edit(m_template.outputs.empty() ? m_template.inputs.front().editId : m_template.outputs.front())->font());
    field->setMinimumSize(fontMetrics().averageCharWidth() * 72, fontMetrics().height() * 6);
    layout->addWidget(field, 1);
    for (const QString& note : notes) {
        auto* label = new QLabel(note, &dialog);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QPushButton* copy = buttons->addButton(UiText::tr("再次复制"), QDialogButtonBox::ActionRole);
    connect(copy, &QPushButton::clicked, &dialog, [command] { QApplication::clipboard()->setText(command); });
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // No wider than the screen: the field scrolls instead.
    if (const QScreen* screen = this->screen()) {
        dialog.setMaximumWidth(screen->availableGeometry().width() * 9 / 10);
    }
    dialog.exec();
}

} // namespace quorvane
