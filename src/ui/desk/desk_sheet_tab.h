#pragma once
// Tab 1 "Adatlap" of the desk: the subscriber's data sheet and the phone book.
#include "core/context.h"
#include "desk/desk_sheet.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ktv::ui {

class DeskSheetTab final : public QWidget {
    Q_OBJECT
public:
    explicit DeskSheetTab(Context &ctx, QWidget *parent = nullptr);

    // ADATLAP_FILL: sheet and phone book of AKTPARTID; false when the query failed (the user
    // has been logged out).
    bool ADATLAP_FILL();
    // No subscriber selected: empty fields and phone book.
    void clearSheet();
    // The payer id with check digit (set by the desk on every new current subscriber).
    void setPayerId(const QString &payerId);

    void ONCHANGE_PHONEGRID();
    void ONCLICK_INSERTPHONE();
    void ONCLICK_SAVEPHONENUMBER();
    void ONCLICK_DELETEPHONENUMBER();

    QTableWidget *phoneGrid() const { return phones_; }
    const QList<desk::PhoneBookRow> &phoneRows() const { return rows_; }

private:
    QLineEdit *field(const char *name);
    void showEntry(bool visible);

    Context &ctx_;
    QTableWidget *phones_;
    QLineEdit *country_, *area_, *number_, *name_;
    QPushButton *insert_, *save_, *delete_;
    QLabel *fizStatus_, *payerId_;
    QList<desk::PhoneBookRow> rows_;
};

} // namespace ktv::ui
