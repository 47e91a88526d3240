// SPDX-License-Identifier: Apache-2.0
#include "selftest_dlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <string_view>

#include "dialog_units.h"
#include "toolsupport/selftest.h"
#include "trace_log.h"
#include "ui_text.h"

namespace quorvane {

namespace {

// What each check covers, as the window says it.
const std::map<std::string_view, const char*> kChecksInChinese = {
    {"sm3-example-abc", QT_TRANSLATE_NOOP("quorvane", "SM3 杂凑：GB/T 32905-2016 附录 A 的示例“abc”")},
    {"sm3-example-abcd16", QT_TRANSLATE_NOOP("quorvane", "SM3 杂凑：附录 A 的示例“abcd”重复 16 次")},
    {"sm4-example-block", QT_TRANSLATE_NOOP("quorvane", "SM4 分组密码：GB/T 32907-2016 附录 A 的一个分组，加密再解密")},
    {"sm4-example-million", QT_TRANSLATE_NOOP("quorvane", "SM4 分组密码：附录 A 的分组加密 1,000,000 次再解密")},
    {"userkey-example",
     QT_TRANSLATE_NOOP("quorvane", "SM9 签名示例（GM/T 0044-2016）：由主私钥算出所载 Alice 的签名私钥")},
    {"verify-example", QT_TRANSLATE_NOOP("quorvane", "SM9 签名示例：所载签名验证通过，改动一位后不通过")},
    {"kx-example-initiator",
     QT_TRANSLATE_NOOP("quorvane", "SM9 密钥交换示例：Alice 以所载随机数得到所载协商密钥、SB 与 SA")},
    {"kx-example-responder",
     QT_TRANSLATE_NOOP("quorvane", "SM9 密钥交换示例：Bob 以所载随机数得到所载协商密钥、SB 与 SA")},
    {"unwrap-example", QT_TRANSLATE_NOOP("quorvane", "SM9 密钥封装示例：Bob 由所载封装解出所载密钥")},
    {"decrypt-example-kdf", QT_TRANSLATE_NOOP("quorvane", "SM9 加密示例（基于KDF）：Bob 解密所载密文，得到原文")},
    {"decrypt-example-sm4", QT_TRANSLATE_NOOP("quorvane", "SM9 加密示例（结合KDF，SM4）：Bob 解密所载密文，得到原文")},
    {"pairing-example", QT_TRANSLATE_NOOP("quorvane", "系统参数的双线性对 e(P1, P2) 等于其已知值")},
    {"genmaster-userkey", QT_TRANSLATE_NOOP("quorvane", "生成主密钥，计算 Alice 与 Bob 的用户私钥")},
    {"sign-verify", QT_TRANSLATE_NOOP("quorvane", "签名与验证；改动原文后验证不通过")},
    {"encrypt-decrypt-kdf", QT_TRANSLATE_NOOP("quorvane", "加密与解密（基于KDF）；改动密文后解密失败")},
    {"encrypt-decrypt-sm4", QT_TRANSLATE_NOOP("quorvane", "加密与解密（结合KDF，SM4）；改动密文后解密失败")},
    {"wrap-unwrap", QT_TRANSLATE_NOOP("quorvane", "密钥封装与解封，两边得到同一密钥")},
    {"key-exchange", QT_TRANSLATE_NOOP("quorvane", "密钥交换：发起方与响应方得到同一协商密钥，确认值一致")},
};

const char kPending[] = "…";
const char kPassed[] = QT_TRANSLATE_NOOP("quorvane", "通过");
const char kFailed[] = QT_TRANSLATE_NOOP("quorvane", "失败");

} // namespace

CSelfTestDlg::CSelfTestDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("selfTestDialog"));
    setWindowTitle(UiText::tr("自检"));
    setFont(DialogFont());
    const DialogUnits units(font());

    m_results = new QTreeWidget(this);
    m_results->setObjectName(QStringLiteral("selfTestResults"));
    m_results->setRootIsDecorated(false);
    m_results->setHeaderLabels({UiText::tr("检查"), UiText::tr("内容"), UiText::tr("结果")});
    for (const toolsupport::SelfTestCheck& check : toolsupport::SelfTestChecks()) {
        const auto chinese = kChecksInChinese.find(check.name);
        auto* item = new QTreeWidgetItem(m_results);
        item->setText(0, QString::fromUtf8(check.name.data(), static_cast<qsizetype>(check.name.size())));
        item->setText(1, chinese != kChecksInChinese.end()
                             ? UiText::tr(chinese->second)
                             : QString::fromUtf8(check.summary.data(), static_cast<qsizetype>(check.summary.size())));
        // The whole description where the column cuts it short.
        item->setToolTip(1, item->text(1));
        item->setText(2, UiText::tr(kPending));
    }
    m_results->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_results->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_results->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_results->header()->setStretchLastSection(false);

    m_summary = new QLabel(UiText::tr("正在运行…"), this);
    m_summary->setObjectName(QStringLiteral("selfTestSummary"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // In the tool's language whatever the system's.
    buttons->button(QDialogButtonBox::Close)->setText(UiText::tr("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_results, 1);
    layout->addWidget(m_summary);
    layout->addWidget(buttons);
    // Wide and tall enough for every check and its description without scrolling (the English ones are
    // longer than the Chinese), as far as the screen allows.
    QSize size = units.ToPixels(380, 225);
    int columns = 0;
    const QFontMetrics metrics(m_results->font());
    for (int column = 0; column < m_results->columnCount(); ++column) {
        int widest = m_results->header()->sectionSizeHint(column);
        for (int row = 0; row < m_results->topLevelItemCount(); ++row) {
            widest = std::max(widest, metrics.horizontalAdvance(m_results->topLevelItem(row)->text(column)) +
                                          2 * metrics.averageCharWidth());
        }
        columns += widest;
    }
    const int chrome = size.width() - units.ToPixelsX(380 - 16);
    size.setWidth(std::max(size.width(), columns + chrome + units.ToPixelsX(8)));
    if (const QScreen* screen = parent != nullptr ? parent->screen() : QApplication::primaryScreen()) {
        size.setWidth(std::min(size.width(), screen->availableGeometry().width() - units.ToPixelsX(8)));
    }
    resize(size);
}

int CSelfTestDlg::Run() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The checks' own operations are no user's: they leave the trace alone.
    const TraceLog::Pause quiet;
    int index = 0;
    const int failed = toolsupport::RunSelfTest([&](const toolsupport::SelfTestCheck&, bool passed) {
        QTreeWidgetItem* item = m_results->topLevelItem(index++);
        item->setText(2, UiText::tr(passed ? kPassed : kFailed));
        item->setForeground(2, passed ? palette().color(QPalette::Text) : QColor(Qt::red));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
    const int total = m_results->topLevelItemCount();
    m_summary->setText(failed == 0 ? UiText::tr("全部 %1 项通过。").arg(total)
                                   : UiText::tr("%1 项中 %2 项失败。").arg(total).arg(failed));
    emit checksDone(failed);
    return failed;
}

int CSelfTestDlg::exec() {
    QTimer::singleShot(0, this, [this] { Run(); });
    return QDialog::exec();
}

} // namespace quorvane
