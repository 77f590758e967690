/*
 * Shows one account's payments and invoices side by side, with its balance and a grid of action
 * buttons under them. FOLYOSZLA reloads both lists for ctx.st.AKTPARTID from desk::FOLYOSZLA and
 * the balance from payments::EGYENLEG, keeping each list's selected document number. run() calls a
 * hook with the current selection and then reloads. Buttons whose hook is empty stay disabled. The
 * four billing buttons can be hidden, and layoutButtons re-flows the rest into three rows.
 * lastSelected_ keeps the last rowSelected flag, so reloads started by the Archiv box or by run()
 * repeat it.
 */
#include "ui/desk/desk_account_tab.h"

#include "ledger/balance.h"
#include "ui/core/grid_tools.h"
#include "ui/core/text_width.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {
// Fills one list row. The checkColumn cell shows spoiled as a check box instead of text, column 2
// (the amount) is right-aligned, and a spoiled document's whole row is painted red.
void setRow(QTableWidget *g, int r, const QStringList &cells, int checkColumn, bool spoiled)
{
    const QColor bg = spoiled ? QColor(255, 0, 0) : QColor(Qt::white);
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(c == checkColumn ? QString() : cells.at(c));
        if (c == checkColumn) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(spoiled ? Qt::Checked : Qt::Unchecked);
        }
        if (c == 2)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        item->setBackground(bg);
        g->setItem(r, c, item);
    }
}
} // namespace

DeskAccountTab::DeskAccountTab(Context &ctx, const DeskHooks &hooks, QWidget *parent)
    : QWidget(parent), ctx_(ctx), hooks_(hooks)
{
    setObjectName(QStringLiteral("TabFolyoszamla"));
    // The two lists side by side over the whole width, the balance and the buttons under them:
    // on a 1366 pixels wide screen every column shows whole.
    auto *outer = new QVBoxLayout(this);
    auto *grids = new QHBoxLayout;
    outer->addLayout(grids, 1);
    payments_ =
        makeListGrid(this, "Grid_Befiz",
                     {QStringLiteral("Dátum"), QStringLiteral("Biz"), QStringLiteral("Összeg"),
                      QStringLiteral("Megj"), QStringLiteral("Rontott"), QStringLiteral("Created"),
                      QStringLiteral("ID")},
                     {0, 0, 0, 0, 0, 0, 0});
    payments_->setToolTip(QStringLiteral("Dupla kattintással megtekinthető a bizonylat!"));
    invoices_ = makeListGrid(this, "Grid_Szamla",
                             {QStringLiteral("Dátum"), QStringLiteral("Szlasz."),
                              QStringLiteral("Összeg"), QStringLiteral("Nyomtatva"),
                              QStringLiteral("Rontott"), QStringLiteral("Csekk")},
                             {0, 0, 0, 0, 0, 0});
    invoices_->setToolTip(QStringLiteral("Dupla kattintással megtekinthető a számla tartalma!"));
    // Date, document number, amount ("-1 234 567"), note, check box, creation time
    // ("2024.01.15 10:22:33"), id; the cheque column holds "Sárga csekk".
    const int paymentChars[] = {10, 7, 10, 0, 0, 19, 7};
    // Character counts are fitted as Digits, and a 0 fits only the heading. fitColumn never
    // narrows a column, so refitting the note column for 14 capitals keeps the wider of the two
    // widths. The same holds for the invoices' cheque column with 11 Text characters.
    for (int c = 0; c < 7; ++c)
        fitColumn(payments_, c, paymentChars[c]);
    fitColumn(payments_, 3, 14, CharKind::Capitals);
    const int invoiceChars[] = {10, 7, 10, 3, 0, 0};
    for (int c = 0; c < 6; ++c)
        fitColumn(invoices_, c, invoiceChars[c]);
    fitColumn(invoices_, 5, 11, CharKind::Text);
    // The sum of the column widths plus both frame borders and a scroll bar. It is used as each
    // grid's stretch factor, so the free width is shared in proportion to what each list needs.
    auto widthOf = [](QTableWidget *g) {
        int w = 2 * g->frameWidth() + g->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < g->columnCount(); ++c)
            w += g->columnWidth(c);
        return w;
    };
    grids->addWidget(payments_, widthOf(payments_));
    grids->addWidget(invoices_, widthOf(invoices_));

    auto *bottom = new QHBoxLayout;
    outer->addLayout(bottom);
    auto *side = new QVBoxLayout;
    bottom->addLayout(side);
    auto *frame = new QGroupBox(QStringLiteral("Egyenleg"), this);
    frame->setObjectName(QStringLiteral("Frame_Egyenleg"));
    auto *fl = new QGridLayout(frame);
    auto value = [frame](const char *name) {
        auto *l = new QLabel(frame);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    nyito_ = value("L_Nyito");
    szamla_ = value("L_Szamla");
    befiz_ = value("L_Befiz");
    egyenleg_ = value("L_Egyenleg");
    ir_ = new QLabel(frame);
    ir_->setObjectName(QStringLiteral("L_Ir"));
    QFont bold = egyenleg_->font();
    bold.setBold(true);
    egyenleg_->setFont(bold);
    ir_->setFont(bold);
    fl->addWidget(new QLabel(QStringLiteral("Nyitó:"), frame), 0, 0);
    fl->addWidget(nyito_, 0, 1);
    fl->addWidget(new QLabel(QStringLiteral("Számla:"), frame), 1, 0);
    fl->addWidget(szamla_, 1, 1);
    fl->addWidget(new QLabel(QStringLiteral("Befizetés:"), frame), 0, 2);
    fl->addWidget(befiz_, 0, 3);
    fl->addWidget(ir_, 1, 2);
    fl->addWidget(egyenleg_, 1, 3);
    fl->setHorizontalSpacing(12);
    // Each balance value label is kept at least 11 digit widths wide.
    for (QLabel *v : {nyito_, szamla_, befiz_, egyenleg_})
        v->setMinimumWidth(charsWidth(v->fontMetrics(), 11, CharKind::Digits));
    side->addWidget(frame);

    archive_ = new QCheckBox(QStringLiteral("Archiv"), this);
    archive_->setObjectName(QStringLiteral("Check_archiv"));
    side->addWidget(archive_);
    // Toggling Archiv reloads with the last rowSelected flag. If the last reload showed the
    // pick-a-client message, this one shows it again.
    connect(archive_, &QCheckBox::toggled, this, [this] { FOLYOSZLA(lastSelected_); });

    buttonGrid_ = new QGridLayout;
    bottom->addLayout(buttonGrid_);
    bottom->setAlignment(buttonGrid_, Qt::AlignTop);
    bottom->addStretch();
    auto mk = [this](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // The invoice printing, cheque, recovery and dunning windows join with their
        // subsystems.
        b->setEnabled(false);
        return b;
    };
    const QList<QPushButton *> all{
        mk(QStringLiteral("Új Befizetés"), "Button_UjBefizetes"),
        mk(QStringLiteral("Nyomtat"), "Button_BefNyomtat"),
        mk(QStringLiteral("Rontott / Élő"), "Button_Rontott"),
        mk(QStringLiteral("Jóváírás"), "Button_Jovairas"),
        mk(QStringLiteral("Új Számla"), "Button_UjSzamla"),
        mk(QStringLiteral("Számla storno"), "Button_SzamlaStorno"),
        mk(QStringLiteral("Számlát nyomtat"), "Button_SzamlaNyomtat"),
        mk(QStringLiteral("Számlát néz"), "Button_SzamlaNez"),
        mk(QStringLiteral("Mentés PDF-be"), "Button_MentesPdf"),
        mk(QStringLiteral("Csekk nyomtatás"), "Button_CsekkNyomtatas"),
        mk(QStringLiteral("Egyenleg közlő"), "Button_EgyenlegKozlo"),
        mk(QStringLiteral("Fizetési felszólítás"), "Button_FizFelszolitas"),
        mk(QStringLiteral("Befiz. keresés"), "Button_CsopBefizNew"),
        mk(QStringLiteral("Hátralékos"), "Button_Hatralekos")};
    buttons_ = all;
    // The billing buttons are Új Számla, Mentés PDF-be, Jóváírás and Számla storno;
    // setBillingButtonsVisible shows or hides exactly these four.
    billingButtons_ = {all.at(4), all.at(8), all.at(3), all.at(5)};
    // layoutButtons reads buttons_ and billingButtons_, so both are set before it runs.
    layoutButtons();
    // Hátralékos stays in the button grid but hidden, so it takes no space. FOLYOSZLA shows it
    // when the account is in recovery.
    recovery_ = all.last();
    recovery_->hide();
    recovery_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    side->addStretch();

    // The buttons whose windows this build has.
    const QList<std::pair<QPushButton *, const AccountAction *>> wired{
        {all.at(0), &hooks_.newPayment},   {all.at(1), &hooks_.printReceipt},
        {all.at(2), &hooks_.toggleReceipt}, {all.at(3), &hooks_.creditInvoice},
        {all.at(4), &hooks_.newInvoice},   {all.at(5), &hooks_.cancelInvoice},
        {all.at(6), &hooks_.printInvoice}, {all.at(7), &hooks_.viewInvoice},
        {all.at(8), &hooks_.pdfInvoice},   {all.at(9), &hooks_.cheque},
        {all.at(10), &hooks_.balanceNotice}, {all.at(11), &hooks_.reminder},
        {all.at(12), &hooks_.parkedDeposits}, {all.at(13), &hooks_.recovery}};
    // Buttons whose hook is empty stay disabled, as mk() left them; the others are enabled and
    // connected. first marks the new-payment button, after which run() selects the top payment
    // row.
    for (const auto &[button, action] : wired) {
        if (!*action)
            continue;
        button->setEnabled(true);
        const bool first = action == &hooks_.newPayment;
        connect(button, &QPushButton::clicked, this, [this, action, first] { run(*action, first); });
    }
    // A double click first makes the clicked row current and selected, which is what selection()
    // reads for the hook.
    if (hooks_.openPayment)
        connect(payments_, &QTableWidget::cellDoubleClicked, this,
                [this] { run(hooks_.openPayment, false); });
    if (hooks_.viewInvoice)
        connect(invoices_, &QTableWidget::cellDoubleClicked, this,
                [this] { run(hooks_.viewInvoice, false); });
}

// A column counts only when its list's current row is also selected; otherwise the field is "",
// and the hook gets no document number. Cell texts are trimmed.
AccountSelection DeskAccountTab::selection() const
{
    AccountSelection s;
    auto cell = [](QTableWidget *g, int column) {
        const int row = g->currentRow();
        if (row < 0 || !g->selectionModel()->isRowSelected(row, QModelIndex()))
            return QString();
        QTableWidgetItem *item = g->item(row, column);
        return item ? item->text().trimmed() : QString();
    };
    s.paymentBiz = cell(payments_, 1);
    s.invoiceBiz = cell(invoices_, 1);
    s.invoicePrinted = cell(invoices_, 3);
    s.invoiceCheque = cell(invoices_, 5);
    s.archive = archive_->isChecked();
    return s;
}

// The action runs with the selection read just before the call. The reload afterwards makes new
// documents, spoiled flags and the balance show at once.
void DeskAccountTab::run(const AccountAction &action, bool firstPayment)
{
    action(ctx_, this, selection());
    FOLYOSZLA(lastSelected_); // keeps each list's selection on its document number
    if (firstPayment && payments_->rowCount() > 0)
        payments_->selectRow(0);
}

namespace {

// The document number (column 1) of the selected row, "" when none is selected.
QString selectedNumber(QTableWidget *g)
{
    const int row = g->currentRow();
    if (row < 0 || !g->selectionModel()->isRowSelected(row, QModelIndex()) || !g->item(row, 1))
        return {};
    return g->item(row, 1)->text().trimmed();
}

// Selects the row of the document number again after a refill: the lists re-sort (a credit
// note comes in on top), and a selection kept by position would sit on another document.
void reselectNumber(QTableWidget *g, const QString &number)
{
    // With nothing selected before the refill, the lists are left as rebuilt.
    if (number.isEmpty())
        return;
    // The first row whose trimmed column 1 matches wins. When the number is gone, the list ends
    // with no selection and no current item, so selection() gives "" for it.
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 1) && g->item(r, 1)->text().trimmed() == number) {
            g->selectRow(r);
            return;
        }
    g->clearSelection();
    g->setCurrentItem(nullptr);
}

} // namespace

// The flag is stored so that later calls to layoutButtons keep the billing buttons left out of the
// grid while they are hidden.
void DeskAccountTab::setBillingButtonsVisible(bool visible)
{
    billingShown_ = visible;
    for (QPushButton *b : billingButtons_)
        b->setVisible(visible);
    layoutButtons();
}

// Three rows in the order of the list, without the gaps of the buttons the user's right hides.
void DeskAccountTab::layoutButtons()
{
    QList<QPushButton *> shown;
    for (QPushButton *b : buttons_) {
        buttonGrid_->removeWidget(b);
        if (billingShown_ || !billingButtons_.contains(b))
            shown << b;
    }
    // perRow is the count of shown buttons divided by three, rounded up. Fourteen buttons give 5
    // per row (5, 5, 4); with the four billing buttons left out, 10 give 4 (4, 4, 2). Every button
    // is removed from the grid first, so the hidden ones leave no gap.
    const int perRow = int(shown.size() + 2) / 3;
    for (int i = 0; i < shown.size(); ++i)
        buttonGrid_->addWidget(shown.at(i), i / perRow, i % perRow);
}

// lastSelected_ is reset, so a later Archiv toggle reloads with the pick-a-client message.
void DeskAccountTab::clearAccount()
{
    lastSelected_ = false;
    for (QTableWidget *g : {payments_, invoices_}) {
        g->clearContents();
        g->setRowCount(0);
    }
    recovery_->hide();
    for (QLabel *l : {nyito_, szamla_, befiz_, egyenleg_, ir_})
        l->clear();
}

void DeskAccountTab::FOLYOSZLA(bool rowSelected)
{
    lastSelected_ = rowSelected;
    const QString id = ctx_.st.AKTPARTID;
    const desk::AccountData d = desk::FOLYOSZLA(ctx_, id, archive_->isChecked());
    // The selected numbers are read before clearContents, which deletes the items they are read
    // from.
    const QString paymentNumber = selectedNumber(payments_);
    const QString invoiceNumber = selectedNumber(invoices_);
    // The grids are cleared and resized to the new counts, so no row of an earlier, longer list is
    // left behind.
    payments_->clearContents();
    payments_->setRowCount(int(d.payments.size()));
    for (int r = 0; r < d.payments.size(); ++r) {
        const desk::PaymentLine &p = d.payments.at(r);
        setRow(payments_, r, {p.date, p.biz, p.amount, p.note, QString(), p.created, p.id}, 4,
               p.spoiled);
    }
    invoices_->clearContents();
    invoices_->setRowCount(int(d.invoices.size()));
    for (int r = 0; r < d.invoices.size(); ++r) {
        const desk::InvoiceLine &i = d.invoices.at(r);
        setRow(invoices_, r, {i.date, i.biz, i.amount, i.printed, QString(), i.cheque}, 4,
               i.spoiled);
    }
    reselectNumber(payments_, paymentNumber);
    reselectNumber(invoices_, invoiceNumber);
    recovery_->setVisible(d.inRecovery);
    // With rowSelected false, the lists are still filled for AKTPARTID, and the prompt to pick a
    // client is shown as well.
    if (!rowSelected)
        ctx_.dialogs().message(QStringLiteral("Válaszd ki az ügyfelet!"));
    // EGYENLEG with the display flag: the frame's labels.
    const payments::BalanceLabels l = payments::balanceLabels(payments::EGYENLEG(ctx_, id));
    nyito_->setText(l.opening);
    szamla_->setText(l.invoiced);
    befiz_->setText(l.paid);
    egyenleg_->setText(l.amount);
    ir_->setText(l.caption);
    // overpaid turns both the caption and the amount blue; any other balance shows them in red.
    const QString colour = l.overpaid ? QStringLiteral("color: blue;") : QStringLiteral("color: red;");
    ir_->setStyleSheet(colour);
    egyenleg_->setStyleSheet(colour);
}

} // namespace ktv::ui
