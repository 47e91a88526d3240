// SPDX-License-Identifier: Apache-2.0
// The layout of a page: template positions in pixels, the value boxes taking what the page grows by, whole
// lines in every box, and the reading order of Tab.
#include "page_frame.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvane {

namespace {

// Gaps of the page rectangle from the tab control's edges, in pixels.
constexpr int kPageInset = 8;

// The rule that the boxes grow and shrink by: a coordinate of the template moves by the share of `extra` that
// the stretching spans before it take. Only the value boxes stretch, so captions and buttons keep their size;
// they give up at most half their room (a page a scroll bar narrower than its template).
class Stretch {
public:
    Stretch(std::vector<std::pair<int, int>> spans, int extra) {
        std::sort(spans.begin(), spans.end());
        for (const auto& span : spans) {
            if (!m_spans.empty() && span.first <= m_spans.back().second) {
                m_spans.back().second = std::max(m_spans.back().second, span.second);
            } else {
                m_spans.push_back(span);
            }
        }
        for (const auto& span : m_spans) {
            m_total += span.second - span.first;
        }
        m_extra = std::max(extra, -m_total / 2);
    }

    int Map(int v) const {
        if (m_total <= 0 || m_extra == 0) {
            return v;
        }
        long long covered = 0;
        for (const auto& span : m_spans) {
            covered += std::clamp(v, span.first, span.second) - span.first;
        }
        return v + static_cast<int>(covered * m_extra / m_total);
    }

private:
    std::vector<std::pair<int, int>> m_spans;
    int m_total = 0;
    int m_extra = 0;
};

// Room put in below a row of groups: where a box needs more lines for its whole value than its group holds,
// everything from the group's bottom edge down moves by what the row's neediest box lacks. Groups whose
// spans overlap form one row (the two columns of the key exchange page).
class Insertions {
public:
    // A group spanning [top, bottom) whose box lacks `amount` pixels.
    void Add(int top, int bottom, int amount) { m_groups.push_back({top, bottom, amount}); }

    // Merges the groups into rows; call once after the last Add.
    void Close() {
        std::sort(m_groups.begin(), m_groups.end(), [](const Group& a, const Group& b) { return a.bottom < b.bottom; });
        for (const Group& g : m_groups) {
            if (!m_rows.empty() && g.top < m_rows.back().at - kTolerance) {
                m_rows.back().at = std::max(m_rows.back().at, g.bottom);
                m_rows.back().amount = std::max(m_rows.back().amount, g.amount);
            } else {
                m_rows.push_back({g.bottom, g.amount});
            }
        }
    }

    int Map(int y) const {
        int shifted = y;
        for (const Row& row : m_rows) {
            if (y >= row.at - kTolerance) {
                shifted += row.amount;
            }
        }
        return shifted;
    }

private:
    // Template edges a pixel or two apart (dialog units rounded separately) are one edge.
    static constexpr int kTolerance = 3;
    struct Group {
        int top;
        int bottom;
        int amount;
    };
    struct Row {
        int at;
        int amount;
    };
    std::vector<Group> m_groups;
    std::vector<Row> m_rows;
};

// The width a label, drop-down or check box needs for its text.
int NeededWidth(const QWidget* widget) {
    if (qobject_cast<const QLabel*>(widget) != nullptr || qobject_cast<const QComboBox*>(widget) != nullptr ||
        qobject_cast<const QAbstractButton*>(widget) != nullptr) {
        return widget->sizeHint().width();
    }
    return 0;
}

} // namespace

void FitTexts(std::vector<std::pair<const QWidget*, QRect*>>& controls, int rowEnd, const DialogUnits& units,
              const std::function<bool(const QWidget*)>& staysRight) {
    std::sort(controls.begin(), controls.end(), [](const auto& a, const auto& b) {
        return a.second->top() != b.second->top() ? a.second->top() < b.second->top()
                                                   : a.second->left() < b.second->left();
    });
    const int gap = units.ToPixelsX(1);
    const int rowTolerance = units.ToPixelsY(6);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        QRect& r = *controls[i].second;
        const int want = NeededWidth(controls[i].first);
        if (want <= r.width()) {
            continue;
        }
        // The controls after it in its row move right with it, up to the first one that stays at the right
        // edge (or the row's end).
        int limit = rowEnd;
        std::vector<QRect*> after;
        for (std::size_t j = 0; j < controls.size(); ++j) {
            QRect& n = *controls[j].second;
            if (j == i || std::abs(n.top() - r.top()) > rowTolerance || n.left() <= r.left()) {
                continue;
            }
            if (staysRight(controls[j].first)) {
                limit = std::min(limit, n.left() - gap);
            } else {
                after.push_back(&n);
            }
        }
        std::sort(after.begin(), after.end(), [](const QRect* a, const QRect* b) { return a->left() < b->left(); });
        const auto place = [&](int grow, bool apply) {
            int end = r.right() + 1 + grow;
            for (QRect* n : after) {
                const int left = std::max(n->left(), end + gap);
                if (apply) {
                    n->moveLeft(left);
                }
                end = left + n->width();
            }
            return end;
        };
        const int grow = std::max(0, want - r.width() - std::max(0, place(want - r.width(), false) - limit));
        place(grow, true);
        r.setWidth(r.width() + grow);
    }
}

namespace {

QTabWidget* TabsOf(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            return tabs;
        }
    }
    return nullptr;
}

} // namespace

qreal BoxLineHeight(const QFont& font) {
    // Laid out once per font: every resize of the window asks again for every box.
    static std::map<QString, qreal> known;
    const auto found = known.find(font.key());
    if (found != known.end()) {
        return found->second;
    }
    QTextDocument document;
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    document.setDefaultFont(font);
    document.setPlainText(QStringLiteral("0\n0"));
    const qreal height = document.documentLayout()->blockBoundingRect(document.firstBlock()).height();
    known.emplace(font.key(), height);
    return height;
}

LineBox::LineBox(QWidget* parent) : QPlainTextEdit(parent) {
    // The document's own margin would show a sliver of the next line below the last whole one whenever the
    // text is longer than the box: the same room goes around the viewport instead, in the box's colour.
    const int margin = static_cast<int>(document()->documentMargin());
    document()->setDocumentMargin(0);
    setViewportMargins(margin, margin, margin, margin);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

int LineBox::WholeLinesHeight(int height, int lines) const {
    const QMargins padding = viewportMargins();
    // A pixel more than the lines: the box's scroll bar counts a last line as shown only when the viewport
    // is taller than it.
    const int chrome = 2 * frameWidth() + padding.top() + padding.bottom() + 1;
    const qreal line = BoxLineHeight(font());
    if (lines <= 0) {
        lines = std::max(1, static_cast<int>((height - chrome) / line));
    }
    return static_cast<int>(std::ceil(lines * line)) + chrome;
}

void CSM9PageDlg::ShowWholeValue(int editId, int bytes) {
    m_boxes[editId].valueBytes = bytes;
    FitCanvas();
}

int CSM9PageDlg::ValueLines(int editId, int width) const {
    const Box& box = m_boxes.at(editId);
    int bytes = box.valueBytes;
    if (bytes == 0 && box.field != nullptr && box.field->kind == FieldKind::Fixed) {
        bytes = box.field->size;
    }
    if (bytes <= 0 || box.edit->lineWrapMode() == QPlainTextEdit::NoWrap) {
        return 1;
    }
    // Two digits a byte, wrapped anywhere at the viewport's width (the box less its frame, the room around
    // the text and the scroll bar); a digit less than fits, for the cursor at the end of a line.
    const auto* edit = static_cast<const LineBox*>(box.edit);
    const int viewport = edit->TextWidth(width);
    const qreal digit = QFontMetricsF(edit->font()).horizontalAdvance(QLatin1Char('0'));
    const int perLine = std::max(1, static_cast<int>((viewport - 1) / digit));
    return (2 * bytes + perLine - 1) / perLine;
}

int LineBox::TextWidth(int width) const {
    const QMargins padding = viewportMargins();
    const int scrollBar =
        verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : verticalScrollBar()->sizeHint().width();
    return width - 2 * frameWidth() - padding.left() - padding.right() - scrollBar;
}

void CSM9PageDlg::PlaceControl(QWidget* widget, const DlgRect& rect) {
    widget->setParent(m_canvas);
    const QRect pixels = DialogUnits(font()).ToPixels(rect);
    widget->setGeometry(pixels);
    m_placed.emplace_back(widget, pixels);
    widget->show();
    SetTabOrder();
    FitCanvas();
}

QRect CSM9PageDlg::PageRect(const QTabWidget& tabs, QSize tabSize) {
    const int top = tabs.tabBar()->sizeHint().height();
    return QRect(kPageInset, top, tabSize.width() - 2 * kPageInset, tabSize.height() - top - kPageInset);
}

void CSM9PageDlg::SetReferenceSize(QSize size) {
    m_referenceSize = size;
    if (QTabWidget* tabs = TabsOf(this)) {
        tabs->installEventFilter(this);
    }
    FitCanvas();
}

void CSM9PageDlg::SetTabOrder() {
    // Reading order: rows from top to bottom (boxes whose tops lie within a few units form one row), each
    // row from left to right.
    const DialogUnits units(font());
    const int rowTolerance = units.ToPixelsY(6);
    std::vector<std::pair<QWidget*, QRect>> stops;
    for (const auto& [widget, rect] : m_placed) {
        if (widget->focusPolicy() & Qt::TabFocus) {
            stops.emplace_back(widget, rect);
        }
    }
    std::stable_sort(stops.begin(), stops.end(),
                     [](const auto& a, const auto& b) { return a.second.y() < b.second.y(); });
    std::vector<int> rows(stops.size(), 0);
    int rowTop = stops.empty() ? 0 : stops.front().second.y();
    for (std::size_t i = 0, row = 0; i < stops.size(); ++i) {
        if (stops[i].second.y() > rowTop + rowTolerance) {
            ++row;
            rowTop = stops[i].second.y();
        }
        rows[i] = static_cast<int>(row);
    }
    std::vector<std::size_t> order(stops.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return rows[a] != rows[b] ? rows[a] < rows[b] : stops[a].second.x() < stops[b].second.x();
    });
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(stops[order[i - 1]].first, stops[order[i]].first);
    }
}

void CSM9PageDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitCanvas();
}

bool CSM9PageDlg::eventFilter(QObject* watched, QEvent* event) {
    // The page area is a rectangle of the tab control: when that changes size the canvas follows, whether
    // the page itself changes size or not (a page that is not shown included). The tab control places its
    // pages after the filters have seen the event: the canvas follows once it has.
    if (event->type() == QEvent::Resize && watched == TabsOf(this)) {
        QMetaObject::invokeMethod(this, &CSM9PageDlg::FitCanvas, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void CSM9PageDlg::FitCanvas() {
    QRect area = rect();
    if (const QTabWidget* tabs = TabsOf(this)) {
        // The tab control places only the page it shows: a page not shown takes the place it will have, the
        // whole of the control's page stack.
        const QWidget* stack = parentWidget();
        const QPoint origin = stack->mapTo(tabs, QPoint(0, 0));
        area = PageRect(*tabs, tabs->size()).translated(-origin).intersected(QRect(QPoint(0, 0), stack->size()));
    }
    m_scroll->setGeometry(area);
    // The canvas fills the area where the controls fit in it. Where they need more height (a smaller window,
    // or boxes made tall enough for their whole values), it keeps that height and scrolls, a scroll bar
    // narrower: the boxes give up that width rather than a horizontal scroll bar appear.
    std::map<const QWidget*, QRect> placed;
    QSize canvas = area.size();
    int needed = ArrangeControls(canvas, placed);
    if (needed > area.height()) {
        canvas.setWidth(area.width() - m_scroll->verticalScrollBar()->sizeHint().width());
        needed = ArrangeControls(canvas, placed);
        canvas.setHeight(needed);
    }
    m_canvas->resize(canvas);
    LayoutControls();
}

int CSM9PageDlg::ArrangeControls(QSize canvas, std::map<const QWidget*, QRect>& placed) const {
    const QSize reference = m_referenceSize.isValid() ? m_referenceSize : m_templateSize;
    std::vector<std::pair<int, int>> columns;
    std::map<const QWidget*, QRect> templateRect;
    for (const auto& [widget, rect] : m_placed) {
        templateRect[widget] = rect;
    }
    for (const auto& [id, box] : m_boxes) {
        const QRect r = templateRect[box.edit];
        columns.emplace_back(r.left(), r.right() + 1);
    }
    const Stretch fx(columns, canvas.width() - reference.width());
    const int shiftRight = canvas.width() - reference.width();

    // Across first: the boxes and their captions take what the width differs by; the other controls keep
    // their size, those on the left half at the left edge, those on the right half at the right edge.
    placed.clear();
    for (const auto& [widget, r] : m_placed) {
        if (qobject_cast<QPlainTextEdit*>(widget) != nullptr || qobject_cast<QGroupBox*>(widget) != nullptr) {
            const int left = fx.Map(r.left());
            placed[widget] = QRect(left, r.top(), fx.Map(r.right() + 1) - left, r.height());
        } else {
            const bool right = r.center().x() > reference.width() / 2;
            placed[widget] = QRect(QPoint(right ? r.left() + shiftRight : r.left(), r.top()), r.size());
        }
    }
    // A box and its caption share their left and right edges: the template has some of them a unit apart,
    // which shows as a step of a pixel or two between the caption and the box below it.
    for (const auto& [id, box] : m_boxes) {
        if (box.group != nullptr) {
            QRect& e = placed[box.edit];
            const QRect& g = placed[box.group];
            e.setLeft(g.left());
            e.setRight(g.right());
        }
    }

    // Down: a box holding a value of known size (a key, a point, a signature) shows all of it; where its
    // group lacks the room, the rows below move down.
    std::map<int, int> leastLines;
    Insertions insertions;
    for (const auto& [id, box] : m_boxes) {
        const int lines = ValueLines(id, placed[box.edit].width());
        leastLines[id] = lines;
        if (box.group == nullptr || lines <= 1) {
            continue;
        }
        const auto* edit = static_cast<const LineBox*>(box.edit);
        const QRect& e = placed[box.edit];
        const QRect& g = placed[box.group];
        const int lacking = edit->WholeLinesHeight(0, lines) - (g.bottom() - 1 - e.top());
        if (lacking > 0) {
            insertions.Add(g.top(), g.bottom() + 1, lacking);
        }
    }
    insertions.Close();
    // The height the controls need: down to the lowest one with the template's room below it (at most a few
    // units). Where that is more than the reference height, the page scrolls; where it is less, the page
    // keeps the reference layout and grows as before.
    int contentBottom = 0;
    for (const auto& [widget, r] : m_placed) {
        contentBottom = std::max(contentBottom, r.bottom() + 1);
    }
    const int needed =
        insertions.Map(contentBottom) + std::clamp(reference.height() - contentBottom, 0, DialogUnits(font()).ToPixelsY(4));

    std::vector<std::pair<int, int>> rows;
    for (const auto& [id, box] : m_boxes) {
        const QRect& r = templateRect.at(box.edit);
        rows.emplace_back(insertions.Map(r.top()), insertions.Map(r.bottom() + 1));
    }
    const Stretch fy(rows, std::max(0, canvas.height() - std::max(needed, reference.height())));
    const auto mapY = [&](int y) { return fy.Map(insertions.Map(y)); };
    for (auto& [widget, r] : placed) {
        const QRect t = templateRect.at(widget);
        if (qobject_cast<const QPlainTextEdit*>(widget) != nullptr || qobject_cast<const QGroupBox*>(widget) != nullptr) {
            const int top = mapY(t.top());
            r.setTop(top);
            r.setHeight(mapY(t.bottom() + 1) - top);
        } else {
            r.moveTop(mapY(t.top()));
        }
    }

    // Each box shows whole lines: its height becomes the nearest whole number of lines (a line that would
    // show more than a quarter is shown whole, and never fewer than its whole value needs) that still ends
    // inside its group box.
    for (const auto& [id, box] : m_boxes) {
        QRect& e = placed[box.edit];
        const auto* edit = static_cast<const LineBox*>(box.edit);
        const qreal lineHeight = BoxLineHeight(edit->font());
        const int chrome = edit->WholeLinesHeight(0, 1) - static_cast<int>(std::ceil(lineHeight));
        const int limit = box.group != nullptr ? placed[box.group].bottom() - 1 : e.bottom() + 1;
        const int fitting = std::max(1, static_cast<int>((limit - e.top() - chrome) / lineHeight));
        const qreal wanted = (e.height() - chrome) / lineHeight;
        const int lines = std::clamp(static_cast<int>(std::ceil(wanted - 0.25)), std::min(leastLines[id], fitting),
                                     fitting);
        e.setHeight(edit->WholeLinesHeight(0, lines));
    }

    // Labels, drop-downs and check boxes are as wide as their texts need (an English text is often longer
    // than the Chinese one the template was made for): one that needs more pushes the controls after it in
    // its row to the right, as far as the next control on the right half allows.
    std::vector<std::pair<const QWidget*, QRect*>> controls;
    for (auto& [widget, r] : placed) {
        if (qobject_cast<const QPlainTextEdit*>(widget) == nullptr && qobject_cast<const QGroupBox*>(widget) == nullptr &&
            widget->parentWidget() == m_canvas) {
            controls.emplace_back(widget, &r);
        }
    }
    FitTexts(controls, canvas.width(), DialogUnits(font()), [&](const QWidget* widget) {
        return templateRect.at(widget).center().x() > reference.width() / 2;
    });
    return needed;
}

void CSM9PageDlg::LayoutControls() {
    std::map<const QWidget*, QRect> placed;
    ArrangeControls(m_canvas->size(), placed);
    for (const auto& [widget, r] : placed) {
        const_cast<QWidget*>(widget)->setGeometry(r);
    }
    // The progress row ends before 复制命令 however far a longer text has moved the button.
    QRect progress = m_progress->geometry();
    progress.setRight(std::min(progress.right(), m_commandButton->x() - DialogUnits(font()).ToPixelsX(4)));
    m_progress->setGeometry(progress);

    // The caption row of each group: the byte count, then the text switch and the file button at the right.
    for (auto& [id, box] : m_boxes) {
        if (box.group == nullptr || box.count == nullptr) {
            continue;
        }
        const QFontMetrics metrics(box.group->font());
        const int rowHeight = std::max(metrics.height(), placed[box.edit].top() - placed[box.group].top() - 1);
        int right = box.group->width();
        for (QToolButton* button : {box.fileButton, box.textSwitch}) {
            if (button == nullptr) {
                continue;
            }
            const int width = button->sizeHint().width();
            button->setGeometry(right - width, 0, width, std::min(button->sizeHint().height(), rowHeight));
            right -= width + 2;
        }
        const int captionEnd = metrics.horizontalAdvance(box.group->title()) + metrics.averageCharWidth() * 3;
        box.count->setGeometry(captionEnd, 0, std::max(0, right - captionEnd - 4),
                               std::min(metrics.height() + 2, rowHeight));
        UpdateCount(id);
    }
}

} // namespace quorvane
