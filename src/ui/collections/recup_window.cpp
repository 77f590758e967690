/*
 * Builds the modal debt-recovery register: a filter row, a grid of cases, a detail panel with
 * editable amounts and device data, and a status selector with a save button, plus a modal browser
 * of one subscriber's promotional discounts. Every filter change calls RECUP_GRID_FILL, which asks
 * the collections layer for the cases matching filter(), keeps them in cases_ and rewrites the
 * grid. Selecting a row then copies that cached case into the panel through showCase. The filling_
 * flag blocks nested refills and selection handling while the grid or the status combo is changed
 * from code. Import, save and delete go through collections calls and then refresh the grid or the
 * edited row.
 */
#include "ui/collections/recup_window.h"

#include "core/text_conv.h"
#include "ui/core/dialog_buttons.h"
#include "ui/core/grid_tools.h"
#include "ui/core/main_window.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {

// The object name set here is what findChild lookups and style sheets can match the widget by.
QLineEdit *namedEdit(QWidget *parent, const char *name) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QLabel *namedLabel(QWidget *parent, const QString &text, const char *name) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Used for the read-only amount labels. Editable fields get bare NTRIM text instead, so the text
// sent back on save carries no currency suffix.
QString ft(double n) {
    return NTRIM(n) + QStringLiteral(" Ft");
}

} // namespace

RecupWindow::RecupWindow(Context &ctx, bool bySubscriber, QWidget *parent)
    : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("recup"));
    setWindowTitle(QStringLiteral("Adóság kezelés"));
    setModal(true);
    auto *lay = new QVBoxLayout(this);

    // Filters.
    auto *filters = new QHBoxLayout;
    // Adds a caption and an edit box to the filter row, and returns the edit box so the
    // constructor can keep it as a member.
    auto addFilter = [&](const QString &caption, const char *label, const char *name) {
        filters->addWidget(namedLabel(this, caption, label));
        QLineEdit *e = namedEdit(this, name);
        filters->addWidget(e);
        return e;
    };
    searchId = addFilter(QStringLiteral("Azonosító"), "Label_2", "cSearchId");
    searchCity = addFilter(QStringLiteral("Település"), "Label_1", "cSearchCity");
    searchAddress = addFilter(QStringLiteral("Utca"), "Label_3", "cSearchAddress");
    searchHouseNumber = addFilter(QStringLiteral("H.sz."), "Label_4", "cSearchHouseNumber");
    searchDate = addFilter(QStringLiteral("Dátum"), "Label_6", "cSearchDate");
    statusFilter = new QComboBox(this);
    statusFilter->setObjectName(QStringLiteral("Combo_StatusFilter"));
    // filter() sends the status filter's text but only the order combo's index, so the order of
    // the items in recoveryOrders is what the collections layer sees.
    statusFilter->addItems(collections::recoveryStatusFilters());
    orderBy = new QComboBox(this);
    orderBy->setObjectName(QStringLiteral("Combo_OrderBy"));
    orderBy->addItems(collections::recoveryOrders());
    filters->addWidget(statusFilter);
    filters->addWidget(orderBy);
    auto *clear = namedButton(this, QStringLiteral("X"), "Button_ClearAllFilter");
    auto *importButton = namedButton(this, QStringLiteral("Import"), "Button_ImportNews");
    auto *exportButton = namedButton(this, QStringLiteral("Export"), "Button_5");
    auto *deleteButton =
        namedButton(this, QStringLiteral("Jelöltek törlése"), "Button_DeleteRecord");
    for (QPushButton *b : {clear, importButton, exportButton, deleteButton})
        filters->addWidget(b);
    lay->addLayout(filters);

    // The grid: the narrow columns only a few pixels wide.
    QList<int> widths;
    const QStringList titles = collections::recoveryColumnTitles();
    // Columns 0, 4, 7, 17, 18 and 20 are 6 pixels wide and all others 80. Indices beyond the title
    // count simply never occur.
    for (int i = 0; i < titles.size(); ++i)
        widths << ((i == 0 || i == 4 || i == 7 || i == 17 || i == 18 || i == 20) ? 6 : 80);
    // These overrides index into the list, so recoveryColumnTitles must return at least seven
    // titles.
    widths[3] = 160;
    widths[6] = 160;
    grid = makeListGrid(this, "Grid1", titles, widths, {false, true, 20});
    lay->addWidget(grid, 1);

    // Detail panel.
    customerDetails = namedLabel(this, QString(), "labelCustomerDetails");
    lay->addWidget(customerDetails);
    auto *panel = new QGridLayout;
    // Puts a caption at col and its field at col + 1. The two stacks start at columns 0 and 3,
    // which leaves column 2 for the "?" button.
    auto put = [&](int row, int col, QWidget *label, QWidget *field) {
        panel->addWidget(label, row, col);
        panel->addWidget(field, row, col + 1);
    };
    inputId = namedEdit(this, "inputId");
    // Read-only because save takes the record id from this box's text.
    inputId->setReadOnly(true);
    balance = namedLabel(this, QString(), "labelEgyenleg");
    discount = namedEdit(this, "inputAkciosKedvezmeny");
    devicePrice = namedEdit(this, "inputEszkozAr");
    principal = namedLabel(this, QString(), "labelToke");
    principalCopy = namedLabel(this, QString(), "labelToke_Masolat");
    handlingCost = namedEdit(this, "inputKezelesiKoltseg");
    interest = namedEdit(this, "inputKamat");
    recovered = namedLabel(this, QString(), "labelBehajtottFt");
    toRecover = namedLabel(this, QString(), "labelBehajtandoFt");
    put(0, 0, namedLabel(this, QStringLiteral("Rec.#"), "Label_18"), inputId);
    put(1, 0, namedLabel(this, QStringLiteral("= Egyenleg"), "Label_9"), balance);
    put(2, 0, namedLabel(this, QStringLiteral("+ Akciós kedv."), "Label_10"), discount);
    discountsButton = namedButton(this, QStringLiteral("?"), "buttonAkciosKedvezmenyekListaja");
    panel->addWidget(discountsButton, 2, 2);
    put(3, 0, namedLabel(this, QStringLiteral("+ Eszköz ár"), "Label_14"), devicePrice);
    put(4, 0, namedLabel(this, QStringLiteral("Tőke"), "Label_15"), principal);
    put(0, 3, namedLabel(this, QStringLiteral("= Toke"), "Label_5"), principalCopy);
    put(1, 3, namedLabel(this, QStringLiteral("+ Kezelési ktg:"), "Label_7"), handlingCost);
    put(2, 3, namedLabel(this, QStringLiteral("+ Kamat"), "Label_8"), interest);
    put(3, 3, namedLabel(this, QStringLiteral("- Behajtott forint:"), "Label_16"), recovered);
    put(4, 3, namedLabel(this, QStringLiteral("Behajtandó"), "Label_17"), toRecover);

    auto *device = new QGroupBox(QStringLiteral("Eszköz adatok"), this);
    device->setObjectName(QStringLiteral("Frame_1"));
    auto *dl = new QFormLayout(device);
    deviceType = namedEdit(device, "inputEszkozTipus");
    deviceId = namedEdit(device, "inputEszkozAzonosito");
    accessories = namedEdit(device, "inputEszkozTartozekok");
    agencyRef = namedEdit(device, "inputKulsoId");
    dl->addRow(namedLabel(device, QStringLiteral("Eszköz tip"), "Label_12"), deviceType);
    dl->addRow(namedLabel(device, QStringLiteral("Eszköz azonosító"), "Label_13"), deviceId);
    dl->addRow(namedLabel(device, QStringLiteral("Tartozékok"), "Label_11"), accessories);
    dl->addRow(namedLabel(device, QStringLiteral("Külso ID:"), "Label_19"), agencyRef);
    // The device box sits in column 6 and spans rows 0 to 4, beside both amount stacks.
    panel->addWidget(device, 0, 6, 5, 1);

    statusLabel = namedLabel(this, QString(), "labelStatus");
    setStatus = new QComboBox(this);
    setStatus->setObjectName(QStringLiteral("Combo_SetStatus"));
    for (const collections::RecoveryStatus &s : collections::recoveryStatuses())
        setStatus->addItem(s.label);
    // Index -1 leaves no status chosen until a case is shown.
    setStatus->setCurrentIndex(-1);
    remark = namedEdit(this, "inputMegjegyzes");
    saveButton = namedButton(this, QStringLiteral("Ment"), "Button_SaveRecord");
    debugRow = namedLabel(this, QString(), "myDebug");
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(statusLabel);
    bottom->addWidget(setStatus);
    bottom->addWidget(namedLabel(this, QStringLiteral("Megj.:"), "Label_20"));
    bottom->addWidget(remark, 1);
    bottom->addWidget(saveButton);
    bottom->addWidget(debugRow);
    lay->addLayout(panel);
    lay->addLayout(bottom);
    // Both buttons stay hidden until rowSelected sees a valid row.
    saveButton->hide();
    discountsButton->hide();
    resize(1200, 700);

    // These three defaults are plain members, so callers can replace them after construction.
    showDiscounts = [this](qint64 subId) { DOBRW_RECUPAKCKEDV(ctx_, this, subId); };
    pickExportFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Export"),
                                            ctx_.path(QStringLiteral("Export")),
                                            QStringLiteral("Excel (*.xlsx)"));
    };
    // The result of openUrl is ignored.
    openFile = [](const QString &f) { QDesktopServices::openUrl(QUrl::fromLocalFile(f)); };

    // The id box empties the address and date boxes, the town box the id box.
    connect(searchId, &QLineEdit::textEdited, this, [this](const QString &t) {
        // A non-empty id clears the town, street, house number and date boxes. Erasing the id
        // clears nothing.
        if (!t.isEmpty()) {
            for (QLineEdit *e : {searchCity, searchAddress, searchHouseNumber, searchDate})
                e->clear();
        }
        RECUP_GRID_FILL();
    });
    connect(searchCity, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Town clears only the id. Street, house number and date can be combined freely with each
        // other and with the town.
        if (!t.isEmpty()) searchId->clear();
        RECUP_GRID_FILL();
    });
    for (QLineEdit *e : {searchAddress, searchHouseNumber, searchDate})
        connect(e, &QLineEdit::textEdited, this, [this] { RECUP_GRID_FILL(); });
    for (QComboBox *c : {statusFilter, orderBy})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { RECUP_GRID_FILL(); });
    connect(clear, &QPushButton::clicked, this, &RecupWindow::clearFilters);
    connect(importButton, &QPushButton::clicked, this, &RecupWindow::ONACTION_IMPORTNEWRECORDS);
    connect(exportButton, &QPushButton::clicked, this, &RecupWindow::exportCases);
    connect(deleteButton, &QPushButton::clicked, this, &RecupWindow::deleteMarked);
    connect(saveButton, &QPushButton::clicked, this, &RecupWindow::ONACTION_SAVERECUPERATIONRECORD);
    connect(discountsButton, &QPushButton::clicked, this, [this] {
        const int row = grid->currentRow();
        // A row outside cases_, such as -1 after a refill, opens nothing.
        if (row >= 0 && row < cases_.size()) showDiscounts(cases_.at(row).subId);
    });
    // Only the new row is used, and the other signal arguments are dropped.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row) { rowSelected(row); });

    // setText does not emit textEdited, so the explicit fill below is what applies this id filter
    // on opening.
    if (bySubscriber) searchId->setText(ctx.st.AKTPARTID);
    RECUP_GRID_FILL();
}

collections::RecoveryFilter RecupWindow::filter() const {
    collections::RecoveryFilter f;
    f.subId = searchId->text();
    f.town = searchCity->text();
    f.street = searchAddress->text();
    f.houseNumber = searchHouseNumber->text();
    f.date = searchDate->text();
    f.status = statusFilter->currentText();
    f.order = orderBy->currentIndex();
    return f;
}

// Returns at once while filling_ is set. For example, the fill asked for by clearFilters' combo
// reset is dropped, and clearFilters then fills once itself.
void RecupWindow::RECUP_GRID_FILL() {
    if (filling_) return;
    auto got = collections::RECUP_GRID_FILL(ctx_, filter());
    // If the query fails, the previous cases and grid stay as they were.
    if (!got) return;
    // Raising the flag keeps rowSelected from reacting to the current-cell changes that
    // fillTextGrid and setCurrentCell(-1, -1) cause, while cases_ and the grid are being replaced.
    filling_ = true;
    cases_ = std::move(*got);
    QList<QStringList> rows;
    rows.reserve(cases_.size());
    for (const collections::RecoveryCase &c : cases_)
        rows << c.cells();
    fillTextGrid(grid, rows);
    grid->clearSelection();
    grid->setCurrentCell(-1, -1);
    filling_ = false;
    // Hides the save and "?" buttons and clears the row number. The panel fields keep the text of
    // the last case shown.
    rowSelected(-1);
}

// Labels get formatted amounts while edit boxes get bare numbers. Both principal labels show the
// same value.
void RecupWindow::showCase(const collections::RecoveryCase &c) {
    customerDetails->setText(c.customerDetails());
    inputId->setText(QString::number(c.id));
    balance->setText(ft(c.balance));
    discount->setText(NTRIM(c.discount));
    devicePrice->setText(NTRIM(c.devicePrice));
    principal->setText(ft(c.principal));
    principalCopy->setText(ft(c.principal));
    handlingCost->setText(NTRIM(c.handlingCost));
    interest->setText(NTRIM(c.interest));
    recovered->setText(ft(c.recovered));
    toRecover->setText(ft(c.toRecover));
    deviceType->setText(c.deviceType);
    deviceId->setText(c.deviceId);
    accessories->setText(c.accessories);
    agencyRef->setText(c.agencyRef);
    remark->setText(c.remark);
    // The label shows the raw stored status, while the selector below shows its mapped label.
    statusLabel->setText(c.status);
    // A status outside the seven clears the selector: "Ment" writes only a chosen status.
    setStatus->setCurrentIndex(setStatus->findText(collections::recoveryStatusLabel(c.status)));
}

void RecupWindow::rowSelected(int row) {
    if (filling_) return;
    // -1, or any row past the cached cases, counts as no selection.
    const bool any = row >= 0 && row < cases_.size();
    saveButton->setVisible(any);
    discountsButton->setVisible(any);
    // Shown 1-based, so grid row 0 displays "1".
    debugRow->setText(any ? QString::number(row + 1) : QString());
    if (any) showCase(cases_.at(row));
}

void RecupWindow::ONACTION_IMPORTNEWRECORDS() {
    if (!ctx_.dialogs().ask(
            QStringLiteral("Figyelem: a FT_STATUS beállítás futását ellenőrizd a futtatás előtt!\n"
                           "Importálni szeretné az új rekordokat?\n"
                           "(Ez hosszabb idot vehet igénybe! Légy türelemmel!)"),
            QStringLiteral("Figyelem!! + Kérdés!")))
        return;
    // A failed import stops here without a refill or a message.
    if (!collections::importNewCases(ctx_)) return;
    statusFilter->setCurrentText(QStringLiteral("Átadni")); // refills
    // setCurrentText emits only when the index actually changes. If "Átadni" was already selected
    // there is no signal, so this explicit fill guarantees a refresh.
    RECUP_GRID_FILL();
    ctx_.dialogs().message(QStringLiteral("Importálás befejezodött! Kössz a türelmet! ;-)"));
}

void RecupWindow::ONACTION_SAVERECUPERATIONRECORD() {
    // The grid's current row chooses which cached case to replace, while the record id comes from
    // the read-only box.
    const int row = grid->currentRow();
    if (row < 0 || row >= cases_.size()) return;
    collections::RecoveryEdit e;
    // Text that is not a number yields 0.
    e.id = inputId->text().toLongLong();
    e.discount = discount->text();
    e.devicePrice = devicePrice->text();
    e.handlingCost = handlingCost->text();
    e.interest = interest->text();
    e.deviceType = deviceType->text();
    e.deviceId = deviceId->text();
    e.accessories = accessories->text();
    e.agencyRef = agencyRef->text();
    e.remark = remark->text();
    // Empty when the selector is at -1, that is, when no known status is chosen.
    e.statusLabel = setStatus->currentText();
    const auto saved = collections::ONACTION_SAVERECUPERATIONRECORD(ctx_, e);
    // On failure the clerk's edits stay in the panel, and the grid and cases_ are left unchanged.
    if (!saved) return;
    // The row shows what the database computed (principal, recovered, still to recover).
    cases_[row] = *saved;
    const QStringList cells = saved->cells();
    // Only cells from column 8 onward are rewritten, and columns 0 to 7 keep their text. A missing
    // grid item at a column is skipped.
    for (int c = 8; c < cells.size(); ++c)
        if (QTableWidgetItem *item = grid->item(row, c)) item->setText(cells.at(c));
    showCase(*saved);
}

void RecupWindow::deleteMarked() {
    if (!ctx_.dialogs().ask(
            QStringLiteral("Valóban törölni szeretné a kijelölt rekordokat (sorokat)?"),
            QStringLiteral("Kérdés")))
        return;
    if (!collections::deleteMarkedCases(ctx_)) return;
    // Switches the view to the cases marked for deletion. If that status was already selected
    // there is no index change, which is why the fill on the next line is explicit.
    statusFilter->setCurrentText(QStringLiteral("Törölni"));
    RECUP_GRID_FILL();
    ctx_.dialogs().message(
        QStringLiteral("Törölére jelölt rekordok törölve lettek! Jól dolgoztál ;-)"));
}

void RecupWindow::exportCases() {
    // With no picker set, export behaves like a cancelled dialog.
    QString file = pickExportFile ? pickExportFile() : QString();
    if (file.isEmpty()) {
        ctx_.dialogs().message(QStringLiteral("Nem történt választás"), QStringLiteral("Info"));
        return;
    }
    // Appends the extension only when it is missing. "cases" becomes "cases.xlsx", while "A.XLSX"
    // is kept as it is because the check ignores case.
    if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        file += QStringLiteral(".xlsx");
    QString err;
    // Writes cases_, the rows of the current filter result, not the whole register.
    if (!collections::writeRecoveryXlsx(cases_, file, &err)) {
        ctx_.dialogs().message(err, QStringLiteral("Hiba"));
        return;
    }
    if (openFile) openFile(file);
}

void RecupWindow::clearFilters() {
    for (QLineEdit *e : {searchId, searchCity, searchAddress, searchHouseNumber, searchDate})
        e->clear();
    // clear() does not emit textEdited, and the flag stops the index change from refilling, so
    // exactly one fill follows.
    filling_ = true;
    statusFilter->setCurrentIndex(0);
    filling_ = false;
    RECUP_GRID_FILL();
}

RecupDiscountBrowser::RecupDiscountBrowser(Context &ctx, qint64 subId, QWidget *parent)
    : QDialog(parent), ctx_(ctx), subId_(subId) {
    setObjectName(QStringLiteral("Brw_RecupAkcKedv"));
    setWindowTitle(QStringLiteral("Akciós kedvezmények [") + QString::number(subId) +
                   QLatin1Char(']'));
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    grid = makeListGrid(this, "kedvGrid",
                        {QStringLiteral("Dátum"), QStringLiteral("Biz"), QStringLiteral("Cikk"),
                         QStringLiteral("Darab"), QStringLiteral("Forint")},
                        {80, 80, 240, 60, 90}, {false, true, 20});
    lay->addWidget(grid, 1);
    total = namedLabel(this, QString(), "Label_nSumTotal");
    lay->addWidget(total);
    auto *tail = new QHBoxLayout;
    tail->addWidget(namedLabel(this, QStringLiteral("SumCurrent2End:"), "Label_1"));
    currentToEnd = namedLabel(this, QString(), "Label_CurrentToEnd");
    countToEnd = namedLabel(this, QString(), "Label_CountCurrent2End");
    tail->addWidget(currentToEnd);
    tail->addWidget(countToEnd);
    tail->addStretch();
    lay->addLayout(tail);
    resize(620, 420);
    // Shows the sum and count from the selected line to the end of the list. The placeholder row
    // of an empty list lies outside lines_ and is ignored.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row < 0 || row >= lines_.size()) return;
        const collections::DiscountTail t = collections::discountTail(lines_, row);
        currentToEnd->setText(NTRIM(t.sum) + QStringLiteral(" Ft"));
        countToEnd->setText(NTRIM(t.count) + QStringLiteral(" db"));
    });
    FILLGRID_RECUPAKCIOSKEDVEZMENYEK();
}

void RecupDiscountBrowser::FILLGRID_RECUPAKCIOSKEDVEZMENYEK() {
    auto got = collections::FILLGRID_RECUPAKCIOSKEDVEZMENYEK(ctx_, subId_);
    // On failure the grid and total are left unfilled.
    if (!got) return;
    lines_ = std::move(*got);
    QList<QStringList> rows;
    for (const collections::DiscountLine &l : lines_)
        rows << QStringList{dottedDate(l.date), l.number, l.item,
                            NTRIM(l.quantity) + QStringLiteral(" db"),
                            NTRIM(l.amount) + QStringLiteral(" Ft")};
    // An empty list keeps one empty row.
    if (rows.isEmpty()) rows << QStringList{QString(), QString(), QString(), QString(), QString()};
    fillTextGrid(grid, rows);
    // The total is computed from lines_, so the placeholder row adds nothing.
    total->setText(QStringLiteral("Totál: ") + NTRIM(collections::discountTotal(lines_)) +
                   QStringLiteral(" Ft"));
}

void RECUP_INIT(Context &ctx, QWidget *parent, bool bySubscriber) {
    // Stack dialog: exec blocks until the window closes, and the window is destroyed on return.
    RecupWindow w(ctx, bySubscriber, parent);
    w.exec();
}

void DOBRW_RECUPAKCKEDV(Context &ctx, QWidget *parent, qint64 subId) {
    RecupDiscountBrowser b(ctx, subId, parent);
    b.exec();
}

void registerRecoveryOperations(MainWindow &w) {
    // The menu always opens the register unfiltered, with bySubscriber false.
    w.registerOperation(QStringLiteral("RECUP_INIT"), [&w] { RECUP_INIT(w.context(), &w, false); });
}

} // namespace ktv::ui
