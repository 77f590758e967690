/*
 * Edits a bundle product's recipe in a modal dialog. The left grid holds the components from
 * readBundle, with id, name and price fixed and the three discount columns editable through a
 * digit-only editor. The right grid lists bundleCandidates for the upper-cased filter text, and
 * double-clicking one appends it as a component. lines() reads the left grid back into BundleLine
 * values for both saveBundle and the printout. Closing through the window frame asks for
 * confirmation, while the Kilép and save buttons set closingByButton_ to skip that question.
 */
#include "ui/masterdata/bundle_window.h"

#include "core/text_conv.h"
#include "ui/core/grid_tools.h"
#include "ui/print/print_preview.h"

#include <QCloseEvent>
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

using namespace ktv::masterdata;

namespace {

// The discounts are whole numbers of up to six digits.
class DiscountDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The validator accepts an empty text or up to six digits, so no sign, decimal point or
    // separator can be typed; an emptied cell reads back as 0 in lines().
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        e->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), e));
        return e;
    }
};

// The printer of the bundle printouts of this run; asked for once.
QString &lastPrinter()
{
    // Function-local statics keep the printer for the life of the process and share it among every
    // BundleWindow; printerKnown tells "not asked yet" apart from a chosen name.
    static QString name;
    return name;
}
bool &printerKnown()
{
    static bool known = false;
    return known;
}

// Used for id, name and price, so double-clicking those columns never opens an editor.
QTableWidgetItem *fixed(const QString &text)
{
    auto *i = new QTableWidgetItem(text);
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    return i;
}

} // namespace

BundleWindow::BundleWindow(Context &ctx, const QString &productId, const QString &productName,
                           QWidget *parent)
    : QDialog(parent), ctx_(ctx), productId_(productId.trimmed()), productName_(productName.trimmed())
{
    setObjectName(QStringLiteral("Form_Recept"));
    setWindowTitle(productName_ + QStringLiteral(" Receptje"));
    setModal(true);
    resize(1000, 560);

    recipe_ =
        makeListGrid(this, "Grid_Recept",
                     {QStringLiteral("Id"), QStringLiteral("Név"), QStringLiteral("Ft"),
                      QStringLiteral("Akciós"), QStringLiteral("Duo"), QStringLiteral("Trio")},
                     {50, 220, 90, 60, 60, 60}, {.editable = true, .rowHeight = 0});
    // Typing on a selected cell does not start editing; only a double-click or the edit key does.
    recipe_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    auto *delegate = new DiscountDelegate(recipe_);
    // Columns 3 to 5 are Akciós, Duo and Trio; the delegate is parented to the grid, so one
    // instance serves all three and is deleted with it.
    for (int c = 3; c <= 5; ++c)
        recipe_->setItemDelegateForColumn(c, delegate);
    for (const BundleLine &l : readBundle(ctx, productId_))
        appendLine(l);

    products_ = makeListGrid(this, "Grid_Cikk",
                             {QStringLiteral("Id"), QStringLiteral("Név"), QStringLiteral("Ft")},
                             {50, 250, 90}, {.rowHeight = 0});
    connect(products_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { addProduct(row); });

    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("Szuro"));
    // Typed in capitals, as the filter always was.
    connect(filter_, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Rewrites only when something was lower case. setText moves the cursor to the end, so the
        // position is restored, and setText does not emit textEdited, so this handler does not run
        // again.
        if (t != t.toUpper()) {
            const int pos = filter_->cursorPosition();
            filter_->setText(t.toUpper());
            filter_->setCursorPosition(pos);
        }
    });
    // The candidate list is refetched only on Enter, not on every keystroke.
    connect(filter_, &QLineEdit::returnPressed, this, &BundleWindow::refillProducts);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("RECEPT"), this));
    left->addWidget(recipe_);
    left->addWidget(new QLabel(QStringLiteral("Dupla kattintás a mennyiségre: Módosít"), this));
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Díjtételek, dupla kattintás új tétel"), this));
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Szűrő"), this));
    filterRow->addWidget(filter_);
    right->addLayout(filterRow);
    right->addWidget(products_);
    auto *grids = new QHBoxLayout;
    grids->addLayout(left, 3);
    grids->addLayout(right, 2);

    auto *buttons = new QHBoxLayout;
    // autoDefault is off on every button so Enter in the filter only refills the list instead of
    // also clicking a dialog button.
    auto add = [this, buttons](const char *name, const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    add("ButtonTorol", QStringLiteral("Töröl"), [this] { removeSelected(); });
    add("ButtonNyomtat", QStringLiteral("Nyomtat"), [this] { print(); });
    buttons->addStretch();
    add("ButtonMent", QStringLiteral("Ment és kilép"), [this] { saveAndClose(); });
    add("ButtonKilep", QStringLiteral("Kilép"), [this] {
        // The flag makes closeEvent skip its confirmation for this closing.
        closingByButton_ = true;
        reject();
    });

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grids);
    lay->addLayout(buttons);
    // Fills the right grid with the filter still empty.
    refillProducts();
}

void BundleWindow::appendLine(const BundleLine &l)
{
    // Appends at the end; only the three discount cells get editable items.
    const int r = recipe_->rowCount();
    recipe_->insertRow(r);
    recipe_->setItem(r, 0, fixed(l.id));
    recipe_->setItem(r, 1, fixed(l.name));
    recipe_->setItem(r, 2, fixed(NTRIM(l.ft)));
    recipe_->setItem(r, 3, new QTableWidgetItem(NTRIM(l.akcios)));
    recipe_->setItem(r, 4, new QTableWidgetItem(NTRIM(l.duo)));
    recipe_->setItem(r, 5, new QTableWidgetItem(NTRIM(l.trio)));
}

QList<BundleLine> BundleWindow::lines() const
{
    QList<BundleLine> out;
    // Every row has items in columns 0 to 5 because appendLine creates all six; text that is not a
    // number becomes 0.
    auto num = [this](int r, int c) { return recipe_->item(r, c)->text().trimmed().toDouble(); };
    for (int r = 0; r < recipe_->rowCount(); ++r)
        out.append({recipe_->item(r, 0)->text(), recipe_->item(r, 1)->text(), num(r, 2),
                    num(r, 3), num(r, 4), num(r, 5)});
    return out;
}

void BundleWindow::refillProducts()
{
    // candidates_ stays parallel to the grid rows, so addProduct can map a clicked row back to its
    // BundleLine; clearing to zero rows first drops the old items.
    candidates_ = bundleCandidates(ctx_, filter_->text());
    products_->setRowCount(0);
    products_->setRowCount(int(candidates_.size()));
    for (int r = 0; r < candidates_.size(); ++r) {
        products_->setItem(r, 0, new QTableWidgetItem(candidates_[r].id));
        products_->setItem(r, 1, new QTableWidgetItem(candidates_[r].name));
        products_->setItem(r, 2, new QTableWidgetItem(NTRIM(candidates_[r].ft)));
    }
}

void BundleWindow::addProduct(int row)
{
    // Ignores rows outside candidates_.
    if (row < 0 || row >= candidates_.size())
        return;
    // Nothing checks for duplicates, so the same product can be added twice; the new row is
    // selected so it is visible.
    appendLine(candidates_[row]);
    recipe_->selectRow(recipe_->rowCount() - 1);
}

void BundleWindow::removeSelected()
{
    const QList<QTableWidgetItem *> sel = recipe_->selectedItems();
    if (sel.isEmpty()) {
        ctx_.dialogs().message(QStringLiteral("Válassz tételt a recept táblában"));
        return;
    }
    // Only the row of the first selected item is removed, even if several rows are selected.
    const int r = sel.first()->row();
    if (!ctx_.dialogs().ask(QStringLiteral("Biztosan törlöd?") + QLatin1Char('\n') +
                                QStringLiteral("Név : ") + recipe_->item(r, 1)->text(),
                            QStringLiteral("TÖRLÉS !")))
        return;
    recipe_->removeRow(r);
}

void BundleWindow::saveAndClose()
{
    // On failure the window stays open with the edits intact.
    if (!saveBundle(ctx_, productId_, lines()))
        return;
    closingByButton_ = true;
    accept();
}

void BundleWindow::print()
{
    // Cancelling the printer choice returns without a preview and leaves the printer unknown, so
    // the next print asks again.
    if (!printerKnown()) {
        const std::optional<QString> chosen = choosePrinter(this);
        if (!chosen)
            return;
        lastPrinter() = *chosen;
        printerKnown() = true;
    }
    // The printout uses the grid as it is now, including unsaved edits.
    previewJob(bundlePrintJob(productName_, lines(), ctx_.path(QStringLiteral("Kepek/ceglogo.bmp"))),
               lastPrinter(), this);
}

void BundleWindow::closeEvent(QCloseEvent *e)
{
    // A close that did not come from a button asks first; ignoring the event keeps the window
    // open.
    if (!closingByButton_ && !ctx_.dialogs().ask(QStringLiteral("Biztosan bezárod?"))) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

} // namespace ktv::ui
