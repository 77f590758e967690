#pragma once
// "CreateMonthlyPdf": the monthly PDF archive of the invoices (CREATEMONTHLYPDF).
#include "core/context.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QProgressBar;

namespace ktv::ui {

class MonthlyPdfWindow final : public QDialog {
    Q_OBJECT
public:
    explicit MonthlyPdfWindow(Context &ctx, QWidget *parent = nullptr,
                              const QDate &today = QDate::currentDate());
    // "PDF generálás".
    void generate();

private:
    Context &ctx_;
    QLineEdit *year_;
    QComboBox *month_;
    QProgressBar *bar_;
};

// CREATEMONTHLYPDF: opens the window.
void CREATEMONTHLYPDF(Context &ctx, QWidget *parent);

} // namespace ktv::ui
