/*
 * Builds the modal desk-invoice dialog over a working copy of billable lines: a header of payment
 * mode and three dates, an editable grid of lines, a remark, a running gross total and a VAT
 * notice. Each change to the lines (a cell edit, an added or deleted row, the grid losing focus)
 * ends in SZLAVEGFT, which recomputes the totals from lines_ and hides the save button while the
 * notice reports the limit exceeded. fillGrid rebuilds the grid from lines_ with filling_ set, so
 * cellEdited ignores the signals it raises. SZLAMENT copies the header and lines into a
 * DeskInvoice and closes the dialog only on a Saved result; UJSZAMLA runs the dialog and returns
 * the saved number.
 */
#include "ui/billing/new_invoice_window.h"

#include "ledger/amounts.h"
#include "billing/collection.h"
#include "billing/desk_invoice.h"
#include "billing/invoice_totals.h"
#include "core/text_conv.h"
#include "core/utilities.h"
#include "ui/core/date_field.h"
#include "ui/core/dialog_buttons.h"
#include "ui/masterdata/pickers.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

using billing::BillableLine;

namespace {

// fillGrid puts fields().value(c) into column c, so this order has to follow
// BillableLine::fields(); ColumnCount sizes the grid and the widths table.
enum Column { Hely, Id, Nev, Menny, Ar, Afa, Itj, Me, T, Kezd, Lejar, Megj, ColumnCount };

// In-place editors of the four editable columns: quantity up to 5 digits (3 decimals), gross
// unit price up to 9 999 999.99 (discounts are negative), classification code and unit as
// text of their column widths.
class LineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Menny and Ar get a validator and every other column a 20-character limit; since fillGrid
    // leaves only Menny, Ar, Itj and Me editable, only those four ever open an editor.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *e = new QLineEdit(parent);
        // The patterns also accept unfinished input such as "-" or "12," so typing is not blocked
        // halfway; either '.' or ',' separates decimals. For example "-3,5" passes the price
        // pattern, while "123456" fails the quantity one with six digits before the separator.
        static const QRegularExpression quantity(QStringLiteral("^-?\\d{0,5}([.,]\\d{0,3})?$"));
        static const QRegularExpression price(QStringLiteral("^-?\\d{0,7}([.,]\\d{0,2})?$"));
        if (index.column() == Menny)
            e->setValidator(new QRegularExpressionValidator(quantity, e));
        else if (index.column() == Ar)
            e->setValidator(new QRegularExpressionValidator(price, e));
        else
            e->setMaxLength(20);
        return e;
    }
};

// Each header date starts at today; the name is handed to the DateField.
DateField *dateField(Context &ctx, QWidget *parent, const char *name)
{
    auto *d = new DateField(ctx.dialogs(), parent, QLatin1String(name));
    d->setDate(QDate::currentDate());
    return d;
}

} // namespace

// The picked row's first column is taken as the product id; a cancelled pick or an empty row gives
// nullopt, which UJSOR treats as a cancel.
ProductPicker defaultProductPicker()
{
    return [](Context &ctx, QWidget *parent) -> std::optional<QString> {
        const std::optional<QStringList> row = pickProduct(ctx, parent);
        if (!row || row->isEmpty())
            return std::nullopt;
        return row->at(0);
    };
}

// The lines are held as a copy in lines_, and only that copy is edited until SZLAMENT hands it on.
NewInvoiceWindow::NewInvoiceWindow(Context &ctx, const QList<BillableLine> &lines,
                                   ProductPicker picker, QWidget *parent)
    : QDialog(parent), ctx_(ctx), picker_(std::move(picker)), lines_(lines)
{
    setObjectName(QStringLiteral("UjSzla"));
    setWindowTitle(QStringLiteral("Új számla készítése"));
    setModal(true);
    resize(1100, 620);
    auto *lay = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Logo"));
    // A missing or unreadable logo image leaves the label empty instead of failing.
    QPixmap pix(ctx.path(QStringLiteral("Ceges.jpg")));
    if (!pix.isNull())
        logo->setPixmap(pix.scaledToHeight(70, Qt::SmoothTransformation));
    top->addWidget(logo);
    auto *heading = new QLabel(QStringLiteral("S z á m l a"), this);
    heading->setObjectName(QStringLiteral("Label_Szamla"));
    QFont hf = heading->font();
    hf.setPointSize(20);
    hf.setBold(true);
    heading->setFont(hf);
    top->addWidget(heading);
    top->addStretch();

    auto *frame = new QGroupBox(QStringLiteral("Fejléc"), this);
    frame->setObjectName(QStringLiteral("Frame_Fejlec"));
    auto *form = new QFormLayout(frame);
    payMode_ = new QComboBox(frame);
    payMode_->setObjectName(QStringLiteral("Fizmod"));
    payMode_->addItems(ctx.st.FIZMODTOMB);
    payMode_->setCurrentIndex(0);
    telj_ = dateField(ctx, frame, "TeljDatum");
    kelt_ = dateField(ctx, frame, "SzlazDatum");
    fizhat_ = dateField(ctx, frame, "FizHat");
    form->addRow(QStringLiteral("Fizetési mód:"), payMode_);
    form->addRow(QStringLiteral("Teljesítés kelte"), telj_);
    form->addRow(QStringLiteral("Számla kelte"), kelt_);
    form->addRow(QStringLiteral("Fizetési határidő"), fizhat_);
    top->addWidget(frame);
    lay->addLayout(top);

    grid_ = new QTableWidget(0, ColumnCount, this);
    grid_->setObjectName(QStringLiteral("Adatok"));
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("Hely"), QStringLiteral("Id"), QStringLiteral("Termék neve"),
         QStringLiteral("Menny."), QStringLiteral("B Egységár"), QStringLiteral("ÁFA"),
         QStringLiteral("Itj"), QStringLiteral("Me"), QStringLiteral("T"), QStringLiteral("Kezd"),
         QStringLiteral("Lejár"), QStringLiteral("Megjegyzés")});
    // One width per Column, in Column order; the table needs exactly ColumnCount entries, since
    // the loop below reads widths[c] for each column.
    const int widths[] = {50, 50, 260, 60, 90, 40, 80, 45, 25, 80, 80, 180};
    for (int c = 0; c < ColumnCount; ++c)
        grid_->setColumnWidth(c, widths[c]);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing on a selected cell start editing it at once.
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->setItemDelegate(new LineDelegate(grid_));
    // The filter lets eventFilter refresh the total when the grid loses focus.
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::cellChanged, this, &NewInvoiceWindow::cellEdited);
    lay->addWidget(grid_, 1);

    auto *bottom = new QHBoxLayout;
    // autoDefault is off so that Enter pressed in the grid or in the remark does not trigger a
    // button.
    auto button = [this](const QString &text, const char *name, void (NewInvoiceWindow::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    bottom->addWidget(button(QStringLiteral("Új sor"), "Button_UjSor", &NewInvoiceWindow::UJSOR));
    bottom->addWidget(
        button(QStringLiteral("Sor törlése"), "Button_SorTorol", &NewInvoiceWindow::SORTOROL));
    bottom->addWidget(new QLabel(QStringLiteral("Megjegyzés:"), this));
    remark_ = new QLineEdit(this);
    remark_->setObjectName(QStringLiteral("SzlaDuma"));
    remark_->setMaxLength(40);
    bottom->addWidget(remark_, 1);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("VegFt"));
    QFont tf = total_->font();
    tf.setPointSize(14);
    tf.setBold(true);
    total_->setFont(tf);
    total_->setMinimumWidth(140);
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bottom->addWidget(total_);
    save_ = new QPushButton(QStringLiteral("SZÁMLA MENTÉSE"), this);
    save_->setObjectName(QStringLiteral("Button_SzlaMent"));
    save_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, &NewInvoiceWindow::SZLAMENT);
    bottom->addWidget(save_);
    lay->addLayout(bottom);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("Label_Message"));
    message_->setWordWrap(true);
    lay->addWidget(message_);

    // The total and notice are computed once here, so they are correct before the first edit.
    fillGrid();
    SZLAVEGFT();
}

// Rebuilds every row from lines_. QStringList::value gives an empty cell for a missing field.
// filling_ stays set throughout so that the cellChanged signals raised by setItem do not reach
// cellEdited.
void NewInvoiceWindow::fillGrid()
{
    filling_ = true;
    grid_->setRowCount(int(lines_.size()));
    for (int r = 0; r < lines_.size(); ++r) {
        const QStringList f = lines_.at(r).fields();
        for (int c = 0; c < ColumnCount; ++c) {
            auto *item = new QTableWidgetItem(f.value(c));
            const bool editable = c == Menny || c == Ar || c == Itj || c == Me;
            if (!editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == Menny || c == Ar || c == Afa)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    }
    filling_ = false;
}

// Writes an edited cell back into its BillableLine and then redraws the cell from the line.
// Example: "2,5" in Menny is parsed at kQuantityScale into quantity; text that parseScaled rejects
// leaves the old value, and the cell reverts to it.
void NewInvoiceWindow::cellEdited(int row, int column)
{
    if (filling_ || row < 0 || row >= lines_.size())
        return;
    BillableLine &l = lines_[row];
    const QString text = grid_->item(row, column)->text();
    qint64 v = 0;
    switch (column) {
    case Menny:
        // An unparsed value leaves the line unchanged and the cell is reset from it below.
        if (billing::parseScaled(text, billing::kQuantityScale, &v))
            l.quantity = v;
        break;
    case Ar:
        if (billing::parseScaled(text, billing::kMoneyScale, &v))
            l.price = v;
        break;
    case Itj:
        l.itj = text.trimmed();
        break;
    case Me:
        l.unit = text.trimmed();
        break;
    default:
        // Columns that cannot be edited skip the redraw and the total.
        return;
    }
    // The cell shows what the line now holds (an unreadable entry falls back).
    filling_ = true;
    grid_->item(row, column)->setText(l.fields().value(column));
    filling_ = false;
    SZLAVEGFT();
}

// Refreshes the total whenever the grid loses focus, and always passes the event on to QDialog.
bool NewInvoiceWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_ && event->type() == QEvent::FocusOut)
        SZLAVEGFT();
    return QDialog::eventFilter(watched, event);
}

// Recomputes the totals from lines_, shows the gross as a grouped number followed by " Ft", and
// returns the VAT. The save button is shown only while the notice is not over the limit, and the
// message turns red in that case.
double NewInvoiceWindow::SZLAVEGFT()
{
    const billing::InvoiceTotals t = billing::invoiceTotals(lines_);
    total_->setText(groupedNumber(billing::scaledToDouble(t.gross, billing::kMoneyScale)).trimmed() +
                    QStringLiteral(" Ft"));
    const billing::VatNotice n = billing::vatNotice(t);
    save_->setVisible(!n.overLimit);
    message_->setText(n.text);
    message_->setStyleSheet(n.overLimit ? QStringLiteral("color: red;")
                                        : QStringLiteral("color: darkgreen;"));
    return t.vat();
}

// Steps run in order: choose a location, pick a product, then build the line with
// billing::manualLine. A cancel or failure at any step returns with lines_ unchanged. On success
// the new last row is selected and the total refreshed.
void NewInvoiceWindow::UJSOR()
{
    const ServiceLocations places = HELYFELGYUJT(ctx_, ctx_.st.AKTPARTID);
    NewLineDialog d(places.ids, places.addresses, this);
    if (d.exec() != QDialog::Accepted || d.chosenLocation().isEmpty())
        return;
    // A window built without a picker behaves as if the pick were cancelled.
    const std::optional<QString> product = picker_ ? picker_(ctx_, this) : std::nullopt;
    if (!product)
        return;
    const std::optional<BillableLine> line = billing::manualLine(ctx_, d.chosenLocation(), *product);
    if (!line)
        return;
    lines_.append(*line);
    fillGrid();
    grid_->selectRow(int(lines_.size()) - 1);
    SZLAVEGFT();
}

// Deletes the current row only when something is selected. It then selects the row above, or the
// new first row when row 0 was removed. The total is refreshed in every case.
void NewInvoiceWindow::SORTOROL()
{
    const int row = grid_->currentRow();
    if (row >= 0 && row < lines_.size() && grid_->selectionModel()->hasSelection()) {
        lines_.removeAt(row);
        fillGrid();
        if (!lines_.isEmpty())
            grid_->selectRow(std::max(0, row - 1));
    }
    SZLAVEGFT();
}

void NewInvoiceWindow::SZLAMENT()
{
    // Invalid dates stop the save before anything is built.
    if (!checkDateFields(this))
        return;
    billing::DeskInvoice inv;
    inv.subId = ctx_.st.AKTPARTID;
    inv.paymentMode = payMode_->currentText();
    inv.performance = telj_->date();
    inv.issue = kelt_->date();
    inv.due = fizhat_->date();
    inv.remark = remark_->text();
    inv.lines = lines_;
    const billing::DeskSaveResult r = billing::SZLAMENT(ctx_, inv);
    // VatLimit hides the save button and shows the reason in red; Saved keeps the number for
    // savedNumber() and closes the dialog; any other status leaves the window open as it is.
    switch (r.status) {
    case billing::DeskSaveStatus::VatLimit:
        save_->hide();
        message_->setText(r.message);
        message_->setStyleSheet(QStringLiteral("color: red;"));
        break;
    case billing::DeskSaveStatus::Saved:
        saved_ = r.number;
        accept();
        break;
    default:
        break;
    }
}

// ids and addresses are parallel lists: the combo shows the addresses, and the chosen index
// selects the id.
NewLineDialog::NewLineDialog(const QStringList &ids, const QStringList &addresses,
                             QWidget *parent)
    : QDialog(parent), ids_(ids)
{
    setObjectName(QStringLiteral("SzlaUjSor"));
    setWindowTitle(QStringLiteral("Új sor hozzáadása"));
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral("Add meg az adatokat"), this);
    auto *form = new QFormLayout(frame);
    place_ = new QComboBox(frame);
    place_->setObjectName(QStringLiteral("Hely"));
    place_->addItems(addresses);
    // With no addresses the index is -1, so chosenLocation() is empty and UJSOR gives up.
    place_->setCurrentIndex(addresses.isEmpty() ? -1 : 0);
    form->addRow(QStringLiteral("Szolg. helye"), place_);
    lay->addWidget(frame);
    QPushButton *ok = addOkCancelRow(*this, lay);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// QStringList::value returns an empty string for an index out of range, including -1.
QString NewLineDialog::chosenLocation() const { return ids_.value(place_->currentIndex()); }

// Returns 0 when no subscriber is chosen, when the lines cannot be read, or when the window closes
// without a save.
qint64 UJSZAMLA(Context &ctx, QWidget *parent, ProductPicker picker)
{
    // A blank or whitespace-only AKTPARTID counts as no subscriber.
    if (ctx.st.AKTPARTID.trimmed().isEmpty()) {
        ctx.dialogs().message(QStringLiteral("Válaszd ki az ügyfelet!"));
        return 0;
    }
    const std::optional<QList<BillableLine>> lines =
        billing::deskInvoiceLines(ctx, ctx.st.AKTPARTID);
    if (!lines) {
        ctx.dialogs().stop(QStringLiteral("A számla tételei nem olvashatók be."),
                           QStringLiteral("Hiba"));
        return 0;
    }
    NewInvoiceWindow w(ctx, *lines, std::move(picker), parent);
    w.exec();
    return w.savedNumber();
}

} // namespace ktv::ui
