/*
 * Implements the masked date entry. Text typed into the fixed "0000.00.00" mask, or picked from a
 * calendar popup, reads back as a QDate only when it is a real date on or after 1900.01.01.
 * problem() builds the refusal text. check() shows it once, brings the field's tab page forward
 * and returns the focus to the field; focusOutEvent runs check() after the focus has moved
 * elsewhere in the window. dateChanged is emitted on each acceptable text change, and
 * checkDateFields runs check() over a whole window before it saves.
 */
#include "ui/core/date_field.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {

const QString kFormat = QStringLiteral("yyyy.MM.dd");
// Dates before this count as invalid: 1899.12.31 is refused as "Nincs ilyen dátum".
const QDate kEarliest(1900, 1, 1);

// One refusal at a time: a focus change and a save check of the same field must not stack two
// boxes.
bool g_refusing = false;

// A 16×16 calendar picture drawn at run time: a frame, a red top band and three rows of four day
// marks.
QIcon calendarIcon()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(70, 70, 70));
    g.setBrush(Qt::white);
    g.drawRect(1, 2, 13, 12);
    g.fillRect(2, 3, 12, 3, QColor(200, 60, 60));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            g.fillRect(3 + c * 3, 7 + r * 2, 2, 1, QColor(70, 70, 70));
    return QIcon(p);
}

} // namespace

DateField::DateField(Dialogs &dialogs, QWidget *parent, const QString &objectName, Empty empty)
    : QLineEdit(parent), dialogs_(dialogs), empty_(empty)
{
    setObjectName(objectName);
    setInputMask(QStringLiteral("0000.00.00;_"));
    // Ten characters and the calendar button.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00")) + 44);
    setMaximumWidth(minimumWidth() + 40);
    QAction *pick = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("Naptár"));
    connect(pick, &QAction::triggered, this, &DateField::openCalendar);
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (acceptable())
            Q_EMIT dateChanged(date());
    });
}

QDate DateField::date() const
{
    const QString t = text();
    // Text of any length other than the format's ten characters is treated as no date, without
    // parsing.
    if (t.size() != kFormat.size())
        return {};
    const QDate d = QDate::fromString(t, kFormat);
    return d.isValid() && d >= kEarliest ? d : QDate();
}

void DateField::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(kFormat) : QString());
}

bool DateField::isBlank() const
{
    // Only digits count, so the mask's dots and blank markers alone make the field blank.
    for (QChar c : text())
        if (c.isDigit())
            return false;
    return true;
}

bool DateField::acceptable() const { return problem().isEmpty(); }

QString DateField::problem() const
{
    const QString how = QStringLiteral("\nÉv.hónap.nap alakban add meg, például 2024.03.15.");
    if (isBlank())
        return emptyAllowed() ? QString() : QStringLiteral("Add meg a dátumot!") + how;
    if (date().isValid())
        return {};
    // A full-length text that still fails is a non-existent date such as 2023.02.29. A shorter one
    // is incomplete and is quoted with displayText, so the missing positions show.
    if (text().size() != kFormat.size())
        return QStringLiteral("Hiányos dátum: ") + displayText() + how;
    return QStringLiteral("Nincs ilyen dátum: ") + text() + how;
}

bool DateField::check()
{
    const QString why = problem();
    if (why.isEmpty())
        return true;
    // While another refusal box is open, the field is refused without a box of its own.
    if (g_refusing)
        return false;
    g_refusing = true;
    dialogs_.stop(why, QStringLiteral("!"));
    g_refusing = false;
    // A field on a page of a tab set is shown first.
    for (QWidget *w = this; w && w->parentWidget(); w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()))
            if (tabs->indexOf(w) >= 0)
                tabs->setCurrentWidget(w);
    setFocus(Qt::OtherFocusReason);
    setCursorPosition(0);
    return false;
}

void DateField::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // Leaving the field for another one of the window (not for another window or a popup):
    // the refusal comes once the focus change is over.
    const Qt::FocusReason r = e->reason();
    // Losing focus to another window or to a popup, such as this field's own calendar, does not
    // count as leaving the field, and acceptable text needs no check.
    if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || acceptable())
        return;
    // Deferred until the focus change finishes. By then the field may have the focus back, the
    // window may be closing, or a box may already be showing, and each of those skips the check.
    QTimer::singleShot(0, this, [this] {
        if (!hasFocus() && window()->isVisible() && !g_refusing)
            check();
    });
}

void DateField::openCalendar()
{
    auto *popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto *lay = new QVBoxLayout(popup);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *cal = new QCalendarWidget(popup);
    cal->setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    cal->setFirstDayOfWeek(Qt::Monday);
    cal->setGridVisible(true);
    cal->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    lay->addWidget(cal);
    // Activation by Enter or double click and a single click both take the date, close the popup
    // (deleted on close) and return the focus to the field.
    connect(cal, &QCalendarWidget::activated, popup, [this, popup](const QDate &d) {
        setDate(d);
        popup->close();
        setFocus(Qt::OtherFocusReason);
    });
    connect(cal, &QCalendarWidget::clicked, popup, [this, popup](const QDate &d) {
        setDate(d);
        popup->close();
        setFocus(Qt::OtherFocusReason);
    });
    popup->adjustSize();
    // Placed directly under the field, with the left edges aligned.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    cal->setFocus();
}

bool checkDateFields(QWidget *root)
{
    if (!root)
        return true;
    // Disabled and read-only fields are skipped, and the loop stops at the first refusal so only
    // one message appears.
    for (DateField *f : root->findChildren<DateField *>())
        if (f->isEnabled() && !f->isReadOnly() && !f->check())
            return false;
    return true;
}

} // namespace ktv::ui
