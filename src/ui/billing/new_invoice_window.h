#pragma once
// UjSzla: the desk's single invoice for AKTPARTID, and its small "Új sor hozzáadása" dialog.
#include "billing/billable_line.h"
#include "core/context.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ktv::ui {

class DateField;

// Picks a product for a new line; returns its id, nullopt when cancelled.
using ProductPicker = std::function<std::optional<QString>(Context &, QWidget *parent)>;
// The product editor opened as a picker (CIKK).
ProductPicker defaultProductPicker();

class NewInvoiceWindow final : public QDialog {
    Q_OBJECT
public:
    NewInvoiceWindow(Context &ctx, const QList<billing::BillableLine> &lines,
                     ProductPicker picker = defaultProductPicker(), QWidget *parent = nullptr);

    // UJSOR, SORTOROL, SZLAVEGFT, SZLAMENT.
    void UJSOR();
    void SORTOROL();
    double SZLAVEGFT();
    void SZLAMENT();

    const QList<billing::BillableLine> &lines() const { return lines_; }
    qint64 savedNumber() const { return saved_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillGrid();
    void cellEdited(int row, int column);

    Context &ctx_;
    ProductPicker picker_;
    QList<billing::BillableLine> lines_;
    qint64 saved_ = 0;
    bool filling_ = false;
    QComboBox *payMode_;
    DateField *telj_, *kelt_, *fizhat_;
    QTableWidget *grid_;
    QLineEdit *remark_;
    QLabel *total_, *message_;
    QPushButton *save_;
};

// SzlaUjSor: the service location of a new line.
class NewLineDialog final : public QDialog {
    Q_OBJECT
public:
    NewLineDialog(const QStringList &locationIds, const QStringList &addresses,
                  QWidget *parent = nullptr);
    QString chosenLocation() const;

private:
    QStringList ids_;
    QComboBox *place_;
};

// UJSZAMLA: collects the subscriber's lines and runs the window. Returns the new invoice's
// number, 0 when none was saved.
qint64 UJSZAMLA(Context &ctx, QWidget *parent, ProductPicker picker = defaultProductPicker());

} // namespace ktv::ui
