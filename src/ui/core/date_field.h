#pragma once
// The date entry of every window: "éééé.hh.nn" typed into a fixed mask, or picked from a
// calendar. A date that does not exist (2021.13.45, 2023.02.29) or is typed only in part is
// refused with a message when the field is left or the window saves, and the focus stays on
// the field; an empty field is accepted only where the field is optional.
#include "core/dialogs.h"

#include <QDate>
#include <QLineEdit>

namespace ktv::ui {

class DateField final : public QLineEdit {
    Q_OBJECT
public:
    enum class Empty { Refused, Allowed };

    DateField(Dialogs &dialogs, QWidget *parent, const QString &objectName,
              Empty empty = Empty::Refused);

    // The date shown; invalid when the field is empty or holds no real date.
    QDate date() const;
    // An invalid date empties the field.
    void setDate(const QDate &date);
    bool isBlank() const;
    bool emptyAllowed() const { return empty_ == Empty::Allowed; }
    // A real date, or empty where that is allowed.
    bool acceptable() const;
    // The refusal text for the field's content ("" when acceptable).
    QString problem() const;
    // Shows the refusal and puts the focus back on the field; false when it was refused.
    bool check();

Q_SIGNALS:
    // A real date was entered, or the field was emptied where that is allowed.
    void dateChanged(const QDate &date);

protected:
    void focusOutEvent(QFocusEvent *e) override;

private:
    void openCalendar();

    Dialogs &dialogs_;
    Empty empty_;
};

// Checks the date fields under root in the order they were made; the first one refused gets
// the message and the focus. True when every one is acceptable. Windows call it before they
// save or run with the dates.
bool checkDateFields(QWidget *root);

} // namespace ktv::ui
