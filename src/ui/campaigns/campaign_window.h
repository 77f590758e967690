#pragma once
// Kampany: collecting the members of a loyalty campaign (page 1) and marking and exporting
// them for the mail merge (page 2). The window reads its controls and calls the campaigns
// floor; the selection, store, marks and exports live there.
#include "campaigns/campaign_collect.h"
#include "campaigns/campaign_table.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QUrl;

namespace ktv::ui {

class DateField;

class KampanyWindow final : public QDialog {
    Q_OBJECT
public:
    explicit KampanyWindow(Context &ctx, QWidget *parent = nullptr);

    // The save dialog of "EXPORT CSV-be": the chosen file, empty when cancelled.
    std::function<QString()> chooseCsvFile;
    // Opens the spreadsheet of "CALC-ba" (the desktop's program by default).
    std::function<bool(const QUrl &)> open;

    // "Lekérdez" of page 1 (ELOFIZETOK_LEGYUJTESE_KAMPANYHOZ).
    void query();
    // "Adatok mentése KAMPÁNY táblába !!!".
    void store();
    // "Lekérdez" of page 2 (GRIDFILL_CAMPAIGNTABLE).
    void fillCampaignGrid();
    // Double-click on a row of the campaign grid.
    void toggleMark(int row);
    // "Látható rekordok exportra jelölése" (on) and "... jelölésének törlése" (off).
    void markVisible(bool on);
    // "AZ ÖSSZES EXPORTRA JEL TÖRLÉSE".
    void clearAllMarks();
    void exportCsv();
    void exportCalc();
    // "Feldolgozottnak állít be!" for the selected row.
    void setProcessed();

    const QList<campaigns::Candidate> &candidates() const { return candidates_; }

private:
    QWidget *buildQueryPage();
    QWidget *buildExportPage();
    void reloadCampaignLists();
    void subIdChanged();
    QString chosenCampaign() const;
    QString exportCampaignName() const;
    void showExportCount();

    Context &ctx_;
    QList<campaigns::Candidate> candidates_;
    QList<campaigns::MemberRow> members_;
    bool loading_ = true;

    QTabWidget *tabs_;
    QProgressBar *progress_;
    // Page 1.
    QLineEdit *promotions_;
    DateField *from_, *to_;
    QCheckBox *typeOn_, *letterOn_, *townOn_, *newCampaign_;
    QComboBox *type_, *letter_, *town_, *campaigns_;
    QLineEdit *subId_, *newName_;
    QTableWidget *queryGrid_;
    // Page 2.
    QComboBox *campaigns2_, *type2_, *letter2_, *town2_;
    QCheckBox *type2On_, *letter2On_, *town2On_, *onlyMarked_, *showProcessed_, *showUnprocessed_;
    QLineEdit *subId2_, *name2_;
    QTableWidget *campaignGrid_;
    QPushButton *exportCsv_;
};

// KAMPANY: the window of the menu item "Hűség kampány legyűjtése".
void KAMPANY(Context &ctx, QWidget *parent);

} // namespace ktv::ui
