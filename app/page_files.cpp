// SPDX-License-Identifier: Apache-2.0
// The file menu of the boxes: opening a file into a box and saving a box to a file, through the file dialog
// hook.
#include "page_frame.h"

#include <QFile>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QSettings>

#include <cstdint>
#include <memory>
#include <string>

#include <utility>

#include "box_text.h"
#include "toolsupport/safe_file.h"
#include "tool_text.h"
#include "ui_text.h"

namespace quorvane {

namespace {

CSM9PageDlg::FileDialogHook& FileHook() {
    static CSM9PageDlg::FileDialogHook hook;
    return hook;
}

// The folder the last file dialog ended in, remembered for the next one (and the next start).
const char kLastFolderKey[] = "files/lastFolder";

QString DefaultFileDialog(QWidget* owner, CSM9PageDlg::FileDialog kind, const QString& title,
                          const QString& suggested, const QString& filter) {
    // The platform's dialog asks before it replaces a file.
    return kind == CSM9PageDlg::FileDialog::Open ? QFileDialog::getOpenFileName(owner, title, suggested, filter)
                                                 : QFileDialog::getSaveFileName(owner, title, suggested, filter);
}

// "masterPrivateKeyEdit" -> "master-private-key"
QString KebabName(const QString& objectName) {
    QString name = objectName;
    if (name.endsWith(QStringLiteral("Edit"))) {
        name.chop(4);
    }
    QString result;
    for (const QChar c : name) {
        if (c.isUpper() && !result.isEmpty()) {
            result += QLatin1Char('-');
        }
        result += c.toLower();
    }
    return result;
}

// Boxes whose value is a secret (or a plaintext): their files are readable by the owner only.
bool IsSecretBox(const QString& objectName) {
    static const QStringList secrets{
        QStringLiteral("masterPrivateKeyEdit"), QStringLiteral("userPrivateKeyEdit"), QStringLiteral("signKeyEdit"),
        QStringLiteral("encryptKeyEdit"),       QStringLiteral("exchangeKeyEdit"),    QStringLiteral("ephemeralSecretEdit"),
        QStringLiteral("agreedKeyEdit"),        QStringLiteral("keyEdit"),            QStringLiteral("passwordEdit"),
        QStringLiteral("plaintextEdit"),
    };
    return secrets.contains(objectName);
}

// A name a file system takes: letters, digits and - only, at most 32 characters.
QString FileNamePart(const QString& text) {
    QString part;
    for (const QChar c : text.left(32)) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) {
            part += c.toLower();
        }
    }
    return part;
}

} // namespace

void CSM9PageDlg::SetFileDialogHook(FileDialogHook hook) {
    FileHook() = std::move(hook);
}

QString CSM9PageDlg::AskFilePath(QWidget* owner, FileDialog kind, const QString& title, const QString& suggested,
                                 const QString& filter) {
    QSettings settings = AppSettings();
    const QString folder = settings.value(QString::fromLatin1(kLastFolderKey), QDir::homePath()).toString();
    const QString start = suggested.isEmpty() ? folder : QDir(folder).filePath(suggested);
    const QString path =
        FileHook() ? FileHook()(owner, kind, title, start, filter) : DefaultFileDialog(owner, kind, title, start, filter);
    if (!path.isEmpty()) {
        settings.setValue(QString::fromLatin1(kLastFolderKey), QFileInfo(path).absolutePath());
    }
    return path;
}

QString CSM9PageDlg::SuggestedFileName(int editId) const {
    const Box& box = m_boxes.at(editId);
    QString name = KebabName(box.edit->objectName());
    // A user's key is named for its identity when the page shows one as text ("alice-sign-key").
    if (IsSecretBox(box.edit->objectName()) && box.edit->objectName() != QStringLiteral("masterPrivateKeyEdit")) {
        for (const auto& [id, other] : m_boxes) {
            if (IsIdentityField(other.field) && other.text) {
                const QString part = FileNamePart(other.edit->toPlainText());
                if (!part.isEmpty()) {
                    name = part + QLatin1Char('-') + name;
                }
                break;
            }
        }
    }
    // A large value, or the result a page writes to a file when its input is one: bytes.
    const bool streamedOutput = editId == StreamedOutput() && !HeldFile(StreamedInput()).isEmpty();
    if (HoldsSummary(editId) || streamedOutput) {
        return name + QStringLiteral(".bin");
    }
    if (IsPemText(box.edit->toPlainText())) {
        return name + QStringLiteral(".pem");
    }
    if (CanShowText(editId)) {
        return name + (box.text ? QStringLiteral(".txt") : QStringLiteral(".bin"));
    }
    return name + QStringLiteral(".hex");
}

bool CSM9PageDlg::OpenFromFile(int editId) {
    Box& box = m_boxes[editId];
    const QString title = UiText::tr("打开：") + (box.group != nullptr ? box.group->title() : QString());
    const QString path = AskFilePath(this, FileDialog::Open, title, QString(),
                                     UiText::tr("所有文件 (*);;PEM (*.pem);;十六进制文本 (*.hex *.txt)"));
    if (path.isEmpty()) {
        return false;
    }
    return LoadFile(editId, path);
}

bool CSM9PageDlg::LoadFile(int editId, const QString& path) {
    Box& box = m_boxes[editId];
    const bool variable = box.field == nullptr || box.field->kind == FieldKind::Hex;
    const QFileInfo info(path);
    if (variable && info.isFile() && info.size() > kSummaryBytes) {
        // Not read now: the box stands for the file, which the operation reads when it runs.
        return HoldFile(editId, path, UiText::tr("来自 ") + QDir::toNativeSeparators(info.absoluteFilePath()));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(this, MessageKind::Refused, UiText::tr("无法读取文件！"),
                    path + UiText::tr("：") + file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (variable && bytes.size() > kSummaryBytes) {
        HoldBytes(editId, bytes, UiText::tr("来自 ") + info.fileName());
        return true;
    }
    if (!box.held.isEmpty()) {
        ReleaseHeld(editId);
    }
    const QString asLatin1 = QString::fromLatin1(bytes);
    const bool objectBox = box.field != nullptr && (box.field->objectType != nullptr || box.field->kind == FieldKind::Object);
    if (objectBox && IsPemText(asLatin1)) {
        // A PEM file, as it stands.
        box.edit->setPlainText(asLatin1.trimmed());
        return true;
    }
    if (!CanShowText(editId) && !bytes.isEmpty() && CheckHexField(asLatin1).wellFormed) {
        // A key saved as hexadecimal text, as this tool and sm9 write it.
        box.edit->setPlainText(asLatin1.trimmed());
        return true;
    }
    bool asText = box.text;
    const QString text = BytesToBoxText(bytes, &asText);
    if (asText != box.text) {
        SetTextMode(editId, false);
    }
    box.edit->setPlainText(text);
    return true;
}

bool CSM9PageDlg::SaveToFile(int editId) {
    Box& box = m_boxes[editId];
    if (!box.file.isEmpty()) {
        return SaveFileCopy(editId);
    }
    const QString text = box.edit->toPlainText();
    QByteArray data;
    if (!box.held.isEmpty()) {
        data = box.held; // a large value as its bytes
    } else if (box.text) {
        data = text.toUtf8();
    } else if (IsPemText(text)) {
        // PEM text as it stands, an encrypted key still encrypted.
        data = text.trimmed().toUtf8() + '\n';
    } else {
        const HexFieldText hex = CheckHexField(text);
        if (!hex.wellFormed) {
            ShowMessage(this, MessageKind::Refused, UiText::tr("无法保存！"), HexProblem(hex, CanShowText(editId)));
            return false;
        }
        // Identities and messages are saved as their bytes (what sm9 --msg-file reads), the other values as
        // hexadecimal text.
        data = CanShowText(editId) ? QByteArray::fromHex(hex.digits) : hex.digits + '\n';
    }
    const QString title = UiText::tr("保存：") + (box.group != nullptr ? box.group->title() : QString());
    return SaveBytes(title, data, SuggestedFileName(editId), IsSecretBox(box.edit->objectName()));
}

bool CSM9PageDlg::SaveBytes(const QString& title, const QByteArray& data, const QString& suggestedName, bool secret) {
    const QString filter = suggestedName.endsWith(QStringLiteral(".pem")) ? UiText::tr("PEM (*.pem);;所有文件 (*)")
                           : suggestedName.endsWith(QStringLiteral(".hex"))
                               ? UiText::tr("十六进制文本 (*.hex);;所有文件 (*)")
                               : UiText::tr("所有文件 (*)");
    const QString path = AskFilePath(this, FileDialog::Save, title, suggestedName, filter);
    if (path.isEmpty()) {
        return false;
    }
    // The dialog has asked before a file is replaced; the file is written whole or not at all.
    std::string error;
    SM9FileRefusal refusal = SM9FileRefusal::None;
    if (!SM9WriteFileSafely(QFile::encodeName(path).toStdString(), reinterpret_cast<const std::uint8_t*>(data.constData()),
                            static_cast<std::size_t>(data.size()), secret ? SM9FileAccess::Private : SM9FileAccess::Public,
                            true, error, refusal)) {
        ShowMessage(this, MessageKind::Failure, UiText::tr("无法写入文件！"), ToolText(QString::fromLocal8Bit(error.c_str())));
        return false;
    }
    return true;
}

bool CSM9PageDlg::SaveFileCopy(int editId) {
    const Box& box = m_boxes.at(editId);
    if (OperationRunning()) {
        return false;
    }
    const auto job = std::make_shared<FileJob>();
    job->input = box.file;
    job->output = AskFilePath(this, FileDialog::Save,
                              UiText::tr("保存：") + (box.group != nullptr ? box.group->title() : QString()),
                              SuggestedFileName(editId), UiText::tr("所有文件 (*)"));
    if (job->output.isEmpty()) {
        return false;
    }
    // Copied a piece at a time off the interface thread, with the page's progress bar and 取消.
    const bool secret = IsSecretBox(box.edit->objectName());
    int status = 0;
    if (!RunOffThread([job, secret] { return CopyFile(secret, *job); }, &job->control, status) || job->cancelled) {
        return false;
    }
    if (status != 0) {
        ShowMessage(this, MessageKind::Failure, UiText::tr("无法写入文件！"), job->detail);
        return false;
    }
    return true;
}

} // namespace quorvane
