#pragma once
// The debt-recovery register "recup" (RECUP_INIT) and its discount browser "Brw_RecupAkcKedv".
#include "collections/recovery.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ktv::ui {

class MainWindow;

class RecupWindow final : public QDialog {
    Q_OBJECT
public:
    // bySubscriber: the register filtered to the desk's subscriber (AKTPARTID).
    RecupWindow(Context &ctx, bool bySubscriber, QWidget *parent = nullptr);

    // RECUP_GRID_FILL with the window's filters.
    void RECUP_GRID_FILL();
    // "Import", "Ment", "Jelöltek törlése", "Export", "X".
    void ONACTION_IMPORTNEWRECORDS();
    void ONACTION_SAVERECUPERATIONRECORD();
    void deleteMarked();
    void exportCases();
    void clearFilters();
    // Row selection: the detail panel from the grid row.
    void rowSelected(int row);

    // Where "Export" writes (a save dialog by default) and how the file is opened afterwards.
    std::function<QString()> pickExportFile;
    std::function<void(const QString &)> openFile;
    // The discount browser ("?"), modal by default.
    std::function<void(qint64 subId)> showDiscounts;

    QTableWidget *grid = nullptr;
    QLineEdit *searchId, *searchCity, *searchAddress, *searchHouseNumber, *searchDate;
    QComboBox *statusFilter, *orderBy, *setStatus;
    QLineEdit *inputId, *discount, *devicePrice, *handlingCost, *interest, *deviceType, *deviceId,
        *accessories, *agencyRef, *remark;
    QLabel *customerDetails, *balance, *principal, *principalCopy, *recovered, *toRecover,
        *statusLabel, *debugRow;
    QPushButton *saveButton, *discountsButton;

private:
    collections::RecoveryFilter filter() const;
    void showCase(const collections::RecoveryCase &c);
    Context &ctx_;
    QList<collections::RecoveryCase> cases_;
    bool filling_ = false;
};

class RecupDiscountBrowser final : public QDialog {
    Q_OBJECT
public:
    RecupDiscountBrowser(Context &ctx, qint64 subId, QWidget *parent = nullptr);
    // FILLGRID_RECUPAKCIOSKEDVEZMENYEK.
    void FILLGRID_RECUPAKCIOSKEDVEZMENYEK();
    QTableWidget *grid = nullptr;
    QLabel *total, *currentToEnd, *countToEnd;

private:
    Context &ctx_;
    qint64 subId_;
    QList<collections::DiscountLine> lines_;
};

void RECUP_INIT(Context &ctx, QWidget *parent, bool bySubscriber);
void DOBRW_RECUPAKCKEDV(Context &ctx, QWidget *parent, qint64 subId);
void registerRecoveryOperations(MainWindow &w);

} // namespace ktv::ui
