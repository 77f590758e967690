#include "ui/core/text_width.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>

namespace ktv::ui {

int charsWidth(const QFontMetrics &fm, int count, CharKind kind)
{
    if (count <= 0)
        return 0;
    if (kind == CharKind::Digits) {
        // An input mask shows its blanks as "_" until the digits are typed.
        return std::max(fm.horizontalAdvance(QString(count, QLatin1Char('0'))),
                        fm.horizontalAdvance(QString(count, QLatin1Char('_'))));
    }
    return fm.horizontalAdvance(QLatin1Char(kind == CharKind::Capitals ? 'N' : 'n')) * count;
}

namespace {

int lineEditWidth(const QLineEdit *e, CharKind kind, int count, int capChars)
{
    const QFontMetrics fm = e->fontMetrics();
    if (count <= 0)
        count = e->maxLength() < 32767 ? e->maxLength() : capChars;
    count = std::min(count, capChars);
    // What the style adds around the text (frame, margins, action icons): the difference
    // between the field's own size hint and the text width that hint is made for.
    const int chrome = e->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
    const int text = std::max(charsWidth(fm, count, kind),
                              fm.horizontalAdvance(e->placeholderText()));
    // One more character for the cursor standing after the last one.
    return chrome + text + fm.horizontalAdvance(QLatin1Char('0'));
}

} // namespace

void fitLineEdit(QLineEdit *e, CharKind kind, int count, int capChars)
{
    e->setMinimumWidth(lineEditWidth(e, kind, count, capChars));
}

void fixLineEdit(QLineEdit *e, CharKind kind, int count)
{
    e->setFixedWidth(lineEditWidth(e, kind, count, 80));
}

void fitColumn(QTableView *view, int column, int count, CharKind kind)
{
    QStyle *style = view->style();
    // The item view's text margin on both sides, and the grid line.
    const int cellMargin =
        2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 1;
    int width = charsWidth(view->fontMetrics(), count, kind) + cellMargin;
    QHeaderView *header = view->horizontalHeader();
    const QString title =
        view->model() ? view->model()->headerData(column, Qt::Horizontal).toString() : QString();
    if (header && !title.isEmpty()) {
        const int headerMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        QFont bold = header->font();
        bold.setBold(true); // the heading of the current column is drawn bold
        width = std::max(width, QFontMetrics(bold).horizontalAdvance(title) + headerMargin);
    }
    view->setColumnWidth(column, std::max(view->columnWidth(column), width));
}

} // namespace ktv::ui
