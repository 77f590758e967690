#pragma once
// CsopBefizNew: the bank deposit window. Page 1 lists the statement files waiting for import
// and the daily totals of a month, page 2 the working list with the subscriber search, page 3
// the archive of processed items. Opened from the main menu ("Csoportos befizetések ÚJ!") or,
// in parked-deposit mode, from the customer desk for one subscriber. The lists live in the
// core (payments/bank_*.h); the window shows them and passes the operator's choices on.
#include "core/context.h"
#include "payments/bank_files.h"
#include "payments/bank_worklist.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QVBoxLayout;

namespace ktv::ui {

class DateField;

class DepositTableModel;

class CsopBefizNew final : public QDialog {
    Q_OBJECT
public:
    // subId empty: normal mode; otherwise parked-deposit mode for that subscriber.
    CsopBefizNew(Context &ctx, const QString &subId = {}, QWidget *parent = nullptr);
    ~CsopBefizNew() override;

    // ---- page 1 ----
    void FILLFILELISTGRID();
    void ACTION_IMPORTCSV();
    void GRIDFILL_CHECKBANKDEPOSITS();
    // Combo_FizTip / "Beállít": the chosen channel into the current file row.
    void setFileChannel(int comboIndex);
    // ---- page 2 ----
    void GRIDFILL_BANKDEPOSITSTABLE();
    void SAVENEWBANKDEPOSITS();
    void selectDepositRow(int row);
    void selectCustomerRow(int row);
    void ONCHANGE_COMBO_STATUS(int entry);
    void ONCLICK_OVERWRITEDEPOSITGRIDRECORD();
    // ---- page 3 ----
    void GRID_FILLARCHIVDEPOSITS();

    payments::BankWorkList &workList() { return list_; }
    const QList<payments::BankFile> &files() const { return files_; }
    int currentDepositRow() const;

    // Called after a save so that the desk shows the new payments (FOLYOSZLA).
    std::function<void()> refreshDesk;
    // The record detail window of a double-clicked row (WIN_STMDETAILS by default).
    std::function<void(int channel, const QString &line)> showDetails;

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    QWidget *buildImportPage();
    QWidget *buildWorkPage();
    QGridLayout *buildRowPanel(QWidget *page);
    QVBoxLayout *buildCustomerPanel(QWidget *page);
    void connectWorkPage();
    QWidget *buildArchivePage();
    void tabChanged(int index);
    void fillWorkGrid();
    void depositRowChanged();
    void showRowControls();
    void runCustomerSearch();
    void runInvoiceSearch();
    void clearCustomerGrids();
    void fillHistory(const QString &subId);
    void selectedRowChanged(int row);
    void archiveRowSelected();
    void updateRefreshButton();
    QString selectedCustomerId() const;
    QString selectedCustomerText() const;
    bool hasCustomer() const;

    Context &ctx_;
    QString subId_;
    payments::BankWorkList list_;
    QList<payments::BankFile> files_;
    bool closing_ = false;

    QTabWidget *tabs_;
    // page 1
    QTableWidget *fileGrid_;
    QComboBox *fizTip_;
    QPushButton *importButton_;
    QProgressBar *importProgress_;
    QLineEdit *year_;
    QComboBox *month_;
    QTableWidget *totalsGrid_;
    QLabel *sumMonth_;
    // page 2
    QTableView *workGrid_;
    DepositTableModel *workModel_;
    QLabel *csvRecord_, *customer_;
    QComboBox *status_;
    QLineEdit *subIdBox_, *nameBox_, *cityBox_, *streetBox_, *houseBox_, *billBox_;
    QLabel *billLabel_;
    QCheckBox *archive_;
    QTableWidget *customers_, *bills_, *history_;
    QPushButton *overwrite_, *payinOk_, *payinNo_, *save_, *refresh_;
    DateField *picked_;
    QProgressBar *saveProgress_;
    QGroupBox *parkedFrame_;
    DateField *parkedFrom_, *parkedTo_;
    QLineEdit *parameterCustId_;
    // page 3
    QLineEdit *aCustId_, *aName_, *aCity_, *aStreet_, *aHouse_, *aId_, *aAmount_, *aMax_;
    QComboBox *aStatus_;
    DateField *aFrom_, *aTo_;
    QTableView *archiveGrid_;
    DepositTableModel *archiveModel_;
    QList<QStringList> archiveRows_;
    QLabel *aCsvRecord_, *aDetail_;
    QPushButton *renew_;
};

// CSOPBEFIZNEW: opens the window (modal); subId selects the parked-deposit mode.
void CSOPBEFIZNEW(Context &ctx, QWidget *parent, const QString &subId = {},
                  const std::function<void()> &refreshDesk = {});

} // namespace ktv::ui
