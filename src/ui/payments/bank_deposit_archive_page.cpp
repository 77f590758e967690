// Page 3 of the bank deposit window: the archive of processed items.
#include "ui/payments/bank_deposit_window.h"

#include "payments/bank_deposit_queries.h"
#include "ui/core/date_field.h"
#include "ui/payments/bank_deposit_model.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ktv::ui {

QWidget *CsopBefizNew::buildArchivePage() {
    auto *page = new QWidget(this);
    auto *lay = new QVBoxLayout(page);
    auto *filters = new QGridLayout;
    lay->addLayout(filters);
    int col = 0;
    auto add = [&](const QString &caption, QWidget *w) {
        auto *l = new QLabel(caption, page);
        // Room above the text, so that the accents of capitals (Ö, Ü) are not cut off.
        l->setContentsMargins(0, 3, 0, 0);
        filters->addWidget(l, 0, col);
        filters->addWidget(w, 1, col++);
    };
    auto text = [&](const QString &caption, const char *name, int width) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        e->setMaximumWidth(width);
        add(caption, e);
        return e;
    };
    aCustId_ = text(QStringLiteral("#ID"), "inputArchiveCustId", 70);
    aName_ = text(QStringLiteral("Név"), "inputArchiveName", 150);
    aCity_ = text(QStringLiteral("Település"), "inputArchiveCity", 120);
    aStreet_ = text(QStringLiteral("Utca"), "inputArchiveStreet", 120);
    aHouse_ = text(QStringLiteral("H.sz."), "inputArchiveHsz", 50);
    aId_ = text(QStringLiteral("Befiz. #id:"), "inputArchiveId", 80);
    aAmount_ = text(QStringLiteral("Összeg (Ft):"), "inputArchiveAmount", 90);
    aStatus_ = new QComboBox(page);
    aStatus_->setObjectName(QStringLiteral("Combo_ArhivStatus"));
    aStatus_->addItems(payments::archiveStatusEntries());
    add(QStringLiteral("Státusz"), aStatus_);
    auto date = [&](const QString &caption, const char *name, const QDate &d) {
        auto *e = new DateField(ctx_.dialogs(), page, QLatin1String(name));
        e->setDate(d);
        add(caption, e);
        return e;
    };
    const QDate today = QDate::currentDate();
    aFrom_ = date(QStringLiteral("Dátumtól"), "DatePicker_From", today.addMonths(-1));
    aTo_ = date(QStringLiteral("Dátumig"), "DatePicker_To", today);
    aMax_ = text(QStringLiteral("Max sor.:"), "inputShowArchivRecords", 60);
    aMax_->setText(QStringLiteral("300"));

    archiveModel_ = new DepositTableModel(
        {QStringLiteral("#"), QStringLiteral("ID"), QStringLiteral("Ügyfél"),
         QStringLiteral("Dátum"), QStringLiteral("Összeg"), QStringLiteral("Státusz"),
         QStringLiteral("B#"), QStringLiteral("Bank"), QStringLiteral("Importálva"),
         QStringLiteral("CSV Rekord"), QStringLiteral("File neve")},
        6, this);
    archiveGrid_ = new QTableView(page);
    archiveGrid_->setObjectName(QStringLiteral("Grid_ArchiveBankDepositsTable"));
    archiveGrid_->setModel(archiveModel_);
    archiveGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    archiveGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    archiveGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    archiveGrid_->verticalHeader()->hide();
    archiveGrid_->verticalHeader()->setDefaultSectionSize(20);
    const int widths[] = {60, 60, 300, 85, 80, 150, 35, 120, 135, 500, 300};
    for (int c = 0; c < 11; ++c)
        archiveGrid_->setColumnWidth(c, widths[c]);
    lay->addWidget(archiveGrid_, 1);

    auto *bottom = new QGridLayout;
    auto *l21 = new QLabel(QStringLiteral("CSV rekord:"), page);
    l21->setObjectName(QStringLiteral("Label_21"));
    aCsvRecord_ = new QLabel(page);
    aCsvRecord_->setObjectName(QStringLiteral("Label_ArchivCsvRecord"));
    aCsvRecord_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    aCsvRecord_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    aDetail_ = new QLabel(page);
    aDetail_->setObjectName(QStringLiteral("Label_ArchivCustomerDetail"));
    aDetail_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    renew_ = new QPushButton(QStringLiteral("Rekord megújítása"), page);
    renew_->setObjectName(QStringLiteral("Button_RenewCurrentDepositRecord"));
    renew_->hide();
    bottom->addWidget(l21, 0, 0);
    bottom->addWidget(aCsvRecord_, 0, 1);
    bottom->addWidget(aDetail_, 1, 1);
    bottom->addWidget(renew_, 1, 2);
    bottom->setColumnStretch(1, 1);
    lay->addLayout(bottom);

    for (QLineEdit *e : {aCustId_, aName_, aCity_, aStreet_, aHouse_, aId_, aAmount_, aMax_})
        connect(e, &QLineEdit::textChanged, this, &CsopBefizNew::GRID_FILLARCHIVDEPOSITS);
    connect(aStatus_, &QComboBox::currentIndexChanged, this,
            &CsopBefizNew::GRID_FILLARCHIVDEPOSITS);
    for (DateField *d : {aFrom_, aTo_})
        connect(d, &DateField::dateChanged, this, &CsopBefizNew::GRID_FILLARCHIVDEPOSITS);
    connect(archiveGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CsopBefizNew::archiveRowSelected);
    connect(archiveGrid_, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (showDetails && i.row() >= 0 && i.row() < archiveRows_.size())
            showDetails(archiveRows_.at(i.row()).at(6).toInt(), archiveRows_.at(i.row()).at(9));
    });
    connect(renew_, &QPushButton::clicked, this, [this] {
        const int r = archiveGrid_->currentIndex().row();
        if (r < 0 || r >= archiveRows_.size()) return;
        payments::renewParkedDeposit(ctx_, archiveRows_.at(r).at(0));
        GRID_FILLARCHIVDEPOSITS();
    });
    return page;
}

void CsopBefizNew::GRID_FILLARCHIVDEPOSITS() {
    // A date still being typed filters nothing; leaving it wrong brings its own message.
    if (!aFrom_->acceptable() || !aTo_->acceptable()) return;
    payments::ArchiveFilter f;
    f.subId = aCustId_->text();
    f.name = aName_->text();
    f.city = aCity_->text();
    f.street = aStreet_->text();
    f.house = aHouse_->text();
    f.depositId = aId_->text();
    f.amount = aAmount_->text();
    f.statusEntry = aStatus_->currentIndex() + 1;
    f.from = aFrom_->date();
    f.to = aTo_->date();
    f.maxRows = aMax_->text();
    const payments::ArchiveList l = payments::GRID_FILLARCHIVDEPOSITS(ctx_, f);
    if (l.maxRows != aMax_->text()) {
        const QSignalBlocker quiet(aMax_);
        aMax_->setText(l.maxRows);
    }
    archiveRows_ = l.rows;
    archiveModel_->reset(
        int(archiveRows_.size()), [this](int r, int c) { return archiveRows_.at(r).value(c - 1); },
        [this](int r) { return archiveRows_.at(r).value(5); });
    aCsvRecord_->clear();
    aDetail_->clear();
    renew_->hide();
}

void CsopBefizNew::archiveRowSelected() {
    const int r = archiveGrid_->currentIndex().row();
    if (r < 0 || r >= archiveRows_.size()) return;
    const QStringList &row = archiveRows_.at(r);
    aCsvRecord_->setText(row.at(9));
    aDetail_->setText(payments::archiveRejectionText(row.at(5)));
    renew_->setVisible(row.at(5) == QLatin1String("pause"));
}

} // namespace ktv::ui
