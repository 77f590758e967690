/*
 * Runs the 2017 loyalty contract workflow. The dialog claims one contract form: the next free one,
 * or the form of a given subscriber. It shows the subscriber's current services beside the new
 * products, and the user can edit the new product list, check the derived work-order lines, then
 * process the form, mark it faulty or postpone it. GRIDFILL_OLDITEMS is the reload point: it
 * releases any claim, fetches a form, and cascades through GRIDFILL_NEWITEMS, fillNewGrid and
 * AUTOSETMUNKALAPFIELDS. The claim lives in form_ and is released by done() and the destructor.
 * The file also provides the scanned page viewer and the batch work-sheet printing.
 */
#include "ui/loyalty/loyalty_window.h"
#include "ui/core/window_size.h"

#include "core/sql.h"
#include "loyalty/loyalty_import.h"
#include "loyalty/loyalty_process.h"
#include "loyalty/loyalty_worksheets.h"
#include "ui/core/date_field.h"
#include "ui/core/dialog_buttons.h"
#include "ui/print/print_preview.h"
#include "worksheets/fault_tickets.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {

// Style for a fault line that has text: any non-empty line shows white on red.
const char *const kRed = "QLineEdit { color: white; background: red; }";

QLineEdit *lineEdit(QWidget *parent, const char *name) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QLabel *label(QWidget *parent, const char *name, const QString &text) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

void paintLine(QLineEdit *e) {
    // An empty line gets an empty style sheet back, which removes the red.
    e->setStyleSheet(e->text().isEmpty() ? QString() : QLatin1String(kRed));
}

} // namespace

// subId is trimmed, so a whitespace-only id counts as empty and the window claims the next free
// form instead. The campaign settings, user name and desktop opener are captured once here.
HusegFeldolg2017::HusegFeldolg2017(Context &ctx, const QString &subId, QWidget *parent)
    : QDialog(parent), ctx_(ctx), subId_(subId.trimmed()),
      campaign_(loyalty::campaignSettings(ctx)), user_(ctx.st.AUSER.name), open_(desktopOpener()) {
    setObjectName(QStringLiteral("HusegFeldolg2017"));
    setWindowTitle(QStringLiteral("Hűség szerződések feldolgozása 2017"));
    setModal(true);
    resizeWithinScreen(this, 1300, 860);

    auto *head = new QHBoxLayout;
    head->addWidget(label(this, "Label_2", QStringLiteral("Előfizető:")));
    subIdLabel_ = label(this, "Label_sub_id", QString());
    subName_ = label(this, "Label_SubName", QString());
    campaignIdLabel_ = label(this, "Label_CampaignId", QStringLiteral("#"));
    ell_ = label(this, "Label_Ell", QString());
    lockedBy_ = label(this, "Label_Zarolva", QString());
    lockedBy_->setStyleSheet(QStringLiteral("color: darkred; font-weight: bold"));
    for (QLabel *l : {subIdLabel_, subName_, campaignIdLabel_, ell_, lockedBy_})
        head->addWidget(l);
    head->addStretch();
    auto *pdf = namedButton(this, QStringLiteral("PDF"), "Button_SzerzodestMutat_PDF");
    auto *pages =
        namedButton(this, QStringLiteral("Szkennelt szerződést mutat"), "Button_SzerzodesMutat");
    auto *import =
        namedButton(this, QStringLiteral("Importál"), "Button_ImportCsvToCampaign2017Table");
    head->addWidget(pdf);
    head->addWidget(pages);
    head->addWidget(import);
    connect(pdf, &QPushButton::clicked, this, &HusegFeldolg2017::showPdf);
    connect(pages, &QPushButton::clicked, this, &HusegFeldolg2017::showPages);
    connect(import, &QPushButton::clicked, this, &HusegFeldolg2017::IMPORT_CSVS);

    // Headers and widths are parallel lists, one width per column.
    current_ = makeListGrid(this, "Grid_Current",
                            {"PrLocId", "City", "Utca", "Hsz", "Szolgkód", "Cikknév", "db", "DíjFt",
                             "Kezd", "State", "Hűség", "Lejár", "Oszlop", "Csop", "ITJ", "Prod_ID"},
                            {60, 90, 110, 50, 70, 200, 35, 70, 80, 45, 80, 80, 60, 40, 70, 60},
                            {.stretchLast = true});
    // The new and catalogue grids share widths, so their columns line up side by side.
    const QList<int> productWidths{60, 260, 60, 80, 200};
    new_ = makeListGrid(this, "Grid_New", {"id", "Neve", "Csoport", "ITJ", "Szép neve"},
                        productWidths, {.stretchLast = true});
    products_ =
        makeListGrid(this, "Grid_Products", {"id", "Megnevezés", "Csoport", "ITJ", "Szép neve"},
                     productWidths, {.stretchLast = true});
    deleteNew_ = namedButton(this, QStringLiteral(">>>"), "Button_DeleteNewproduct");
    // The delete button starts hidden. The selection handler below and fillNewGrid keep its
    // visibility in step with the new grid's selection.
    deleteNew_->setVisible(false);
    auto *add = namedButton(this, QStringLiteral("<<<"), "Button_1");
    search_ = lineEdit(this, "inputSearchProduct");
    connect(new_, &QTableWidget::itemSelectionChanged, this,
            [this] { deleteNew_->setVisible(!new_->selectionModel()->selectedRows().isEmpty()); });
    connect(deleteNew_, &QPushButton::clicked, this, &HusegFeldolg2017::deleteSelectedNewProduct);
    connect(add, &QPushButton::clicked, this, &HusegFeldolg2017::addSelectedProduct);
    // A double click adds the catalogue row that the click has just made current.
    connect(products_, &QTableWidget::cellDoubleClicked, this, [this] { addSelectedProduct(); });
    connect(search_, &QLineEdit::textChanged, this, &HusegFeldolg2017::searchProducts);

    from_ = new DateField(ctx.dialogs(), this, QStringLiteral("DatePicker_From"));
    from_->setDate(campaign_.start);
    to_ = new DateField(ctx.dialogs(), this, QStringLiteral("DatePicker_To"));
    to_->setDate(campaign_.loyaltyEnd);
    panasz_ = new QComboBox(this);
    panasz_->setObjectName(QStringLiteral("Combo_Panasz"));
    panasz_->addItems(ctx.st.TPANASZ);
    // Each preset falls back to index 0 when its list is too short. On an empty list, index 0
    // leaves the combo with no selection.
    panasz_->setCurrentIndex(ctx.st.TPANASZ.size() > 2 ? 2 : 0);
    kat_ = new QComboBox(this);
    kat_->setObjectName(QStringLiteral("Combo_Kategoria"));
    kat_->addItems(ctx.st.TKAT);
    kat_->setCurrentIndex(ctx.st.TKAT.size() > 23 ? 23 : 0);
    hiba1_ = lineEdit(this, "inputHiba1");
    hiba2_ = lineEdit(this, "inputHiba2");
    hiba3_ = lineEdit(this, "inputHiba3");
    otthon_ = lineEdit(this, "inputOtthonVan");
    for (QLineEdit *e : {hiba1_, hiba2_, hiba3_, otthon_})
        connect(e, &QLineEdit::textChanged, this, [e] { paintLine(e); });

    withoutOrder_ = namedButton(this, QStringLiteral("Feldolgozás munkalap NÉLKÜL"),
                                "Button_FeldolgozMunkalapNelkul");
    withOrder_ = namedButton(this, QStringLiteral("Feldolgozás + MUNKALAP!!!"),
                             "Button_FeldolgozMunkalappal");
    faulty_ = namedButton(this, QStringLiteral("Hibásnak jelölöm"), "Button_HibasnakJelol");
    later_ = namedButton(this, QStringLiteral("Későbbre halasztom"), "Button_2");
    connect(withoutOrder_, &QPushButton::clicked, this, [this] { HUSEGFELDOLGOZ(false); });
    connect(withOrder_, &QPushButton::clicked, this, [this] { HUSEGFELDOLGOZ(true); });
    // setAside receives 1 from this button and 2 from the next one, and passes the mark to the
    // unit unchanged.
    connect(faulty_, &QPushButton::clicked, this, [this] { setAside(1); });
    connect(later_, &QPushButton::clicked, this, [this] { setAside(2); });

    auto *lists = new QGridLayout;
    lists->addWidget(label(this, "Label_5", QStringLiteral("Új csomag(ok) X-ek")), 0, 0);
    lists->addWidget(label(this, "Label_1", QStringLiteral("Termék törzs:")), 0, 2);
    lists->addWidget(search_, 0, 3);
    lists->addWidget(new_, 1, 0, 3, 1);
    lists->addWidget(add, 1, 1);
    lists->addWidget(deleteNew_, 2, 1);
    lists->addWidget(products_, 1, 2, 3, 2);

    auto *form = new QGridLayout;
    int r = 0;
    // row puts a caption and a widget on the next grid row and advances r, so the order of the
    // calls below is the order on screen.
    auto row = [&](QLabel *caption, QWidget *w) {
        form->addWidget(caption, r, 0);
        form->addWidget(w, r++, 1);
    };
    row(label(this, "Label_10", QStringLiteral("Régi szolg. lejárat és új kezdet:")), from_);
    row(label(this, "Label_11", QStringLiteral("Új hűség lejárata:")), to_);
    row(label(this, "Label_6", QStringLiteral("Panasz:")), panasz_);
    row(label(this, "Label_7", QStringLiteral("Kategória:")), kat_);
    row(label(this, "Label_9", QStringLiteral("Hiba leírása:")), hiba1_);
    row(new QLabel(this), hiba2_);
    row(new QLabel(this), hiba3_);
    row(new QLabel(QStringLiteral("Otthon van:"), this), otthon_);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {withoutOrder_, withOrder_, faulty_, later_})
        buttons->addWidget(b);
    buttons->addStretch();

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addWidget(label(this, "Label_4", QStringLiteral("Jelenlegi csomagok:")));
    lay->addWidget(current_, 2);
    lay->addLayout(lists, 2);
    lay->addLayout(form);
    lay->addLayout(buttons);

    // The catalogue is loaded with the empty search first; then a form is claimed and the grids
    // filled. A failed claim leaves the window open with its action buttons disabled.
    searchProducts();
    GRIDFILL_OLDITEMS();
}

// The destructor releases too, which covers a window destroyed without going through done().
HusegFeldolg2017::~HusegFeldolg2017() {
    release();
}

// accept, reject, Escape and the close button all go through done(), so the claim is released
// before the window closes.
void HusegFeldolg2017::done(int r) {
    release();
    QDialog::done(r);
}

void HusegFeldolg2017::release() {
    // Only a form this user claimed is released. The flag is cleared either way, so a second call
    // does nothing.
    if (hasForm_ && form_.claimed) loyalty::releaseForm(ctx_, form_.id, user_);
    form_.claimed = false;
}

// An empty caption restores each button's own label; a non-empty caption puts the same text on
// both.
void HusegFeldolg2017::setProcessButtons(bool enabled, const QString &caption) {
    withoutOrder_->setEnabled(enabled);
    withOrder_->setEnabled(enabled);
    withoutOrder_->setText(caption.isEmpty() ? QStringLiteral("Feldolgozás munkalap NÉLKÜL")
                                             : caption);
    withOrder_->setText(caption.isEmpty() ? QStringLiteral("Feldolgozás + MUNKALAP!!!") : caption);
}

bool HusegFeldolg2017::GRIDFILL_OLDITEMS() {
    // Releasing before fetching means this window holds at most one claim at a time.
    release();
    hasForm_ = false;
    services_.clear();
    newItems_.clear();
    current_->setRowCount(0);
    new_->setRowCount(0);
    lockedBy_->clear();
    // Without a subscriber id the next free form is claimed. With an id, that subscriber's form is
    // opened, and it can come back unclaimed when someone else holds it.
    std::optional<loyalty::FormRow> f =
        subId_.isEmpty() ? loyalty::claimNextForm(ctx_, campaign_, user_)
                         : loyalty::openSubscriberForm(ctx_, campaign_, subId_, user_);
    if (!f) {
        campaignIdLabel_->setText(QStringLiteral("#"));
        subIdLabel_->clear();
        subName_->clear();
        ell_->clear();
        setProcessButtons(false);
        faulty_->setEnabled(false);
        later_->setEnabled(false);
        if (subId_.isEmpty())
            ctx_.dialogs().message(QStringLiteral("Jelenleg nincs több feldolgozandó rekord. "
                                                  "Kérem nézzen vissza később."),
                                   QStringLiteral("Üzenet #1"));
        else
            ctx_.dialogs().message(QStringLiteral("Nincs hűség rekordja a kiválasztott ügyfélnek."),
                                   QStringLiteral("Üzenet #2"));
        return false;
    }
    form_ = *f;
    hasForm_ = true;
    otthon_->setText(form_.tvSetup ? QStringLiteral("TV beállítást kér!") : QString());
    // Only a form claimed by this user and not yet processed is editable. A processed form shows
    // its done caption on disabled buttons.
    const bool mine = form_.claimed && !form_.processed;
    if (form_.processed)
        setProcessButtons(false, QStringLiteral("Adatok feldolgozva!"));
    else
        setProcessButtons(mine);
    faulty_->setEnabled(mine);
    later_->setEnabled(mine);
    // An unprocessed form without a claim is held by another user, so it is shown read-only with
    // that user's name.
    if (!form_.claimed && !form_.processed)
        lockedBy_->setText(QStringLiteral("Más dolgozik rajta: ") + form_.lockedBy +
                           QStringLiteral(" (csak megtekintés)"));
    if (!form_.error) {
        ell_->setText(QStringLiteral("OK!"));
        ell_->setStyleSheet(QStringLiteral("color: green; font-weight: bold"));
    } else {
        ell_->setText(form_.errorText);
        ell_->setStyleSheet(QStringLiteral("color: darkred; font-weight: bold"));
    }
    campaignIdLabel_->setText(form_.id);
    services_ = loyalty::currentServices(ctx_, campaign_, form_.subId);
    // The address is taken from the first current service row; with no services, only the name is
    // shown.
    if (form_.subscriberFound) {
        subIdLabel_->setText(form_.subId);
        QString name = form_.subName;
        if (!services_.isEmpty())
            name += QStringLiteral("; ") + services_.first().town + QLatin1Char(' ') +
                    services_.first().street + QLatin1Char(' ') + services_.first().houseNumber;
        subName_->setText(name);
    } else {
        // A form whose subscriber record is missing shows id 0 and a warning in place of the name.
        subIdLabel_->setText(QStringLiteral("0"));
        subName_->setText(QStringLiteral("Hiányzó ügyfél rekord!!!"));
    }
    fillTextGrid(current_, loyalty::currentGridRows(ctx_, services_, form_.subId));
    // This runs last because AUTOSETMUNKALAPFIELDS needs both services_ and newItems_ filled.
    GRIDFILL_NEWITEMS();
    return true;
}

void HusegFeldolg2017::GRIDFILL_NEWITEMS() {
    // Without a form the new product list is emptied rather than loaded.
    newItems_ = hasForm_ ? loyalty::newProducts(ctx_, campaign_, form_) : QList<loyalty::Product>{};
    fillNewGrid();
}

void HusegFeldolg2017::fillNewGrid() {
    QList<QStringList> rows;
    for (const loyalty::Product &p : newItems_)
        rows << p.cells();
    fillTextGrid(new_, rows);
    // The button is hidden after every refill, since the row it referred to may have moved.
    deleteNew_->setVisible(false);
    // Every change to the new list recomputes the work-order lines.
    AUTOSETMUNKALAPFIELDS();
}

void HusegFeldolg2017::showLines(const QStringList &lines) {
    // QStringList::value returns an empty string past the end, so a shorter list clears the
    // remaining lines; showLines({}) clears all three.
    hiba1_->setText(lines.value(0));
    hiba2_->setText(lines.value(1));
    hiba3_->setText(lines.value(2));
}

void HusegFeldolg2017::AUTOSETMUNKALAPFIELDS() {
    if (!hasForm_) return;
    // If either grid is empty, the fault lines show a warning and processing is disabled. A
    // processed form keeps its done caption.
    if (services_.isEmpty() || newItems_.isEmpty()) {
        showLines({QStringLiteral("Üres grid(ek)!")});
        setProcessButtons(false,
                          form_.processed ? QStringLiteral("Adatok feldolgozva!") : QString());
        return;
    }
    // Re-enables processing once both lists have rows, but only for this user's unprocessed claim.
    if (!form_.processed) setProcessButtons(form_.claimed);
    showLines({});
    // A processed form shows the lines of its stored work sheet instead of computed ones. Without
    // an event id or a stored entry, the middle line says that no sheet was made.
    if (form_.processed) {
        const std::optional<worksheets::TicketEntry> e =
            form_.eventId.isEmpty() ? std::nullopt
                                    : worksheets::loadTicketEntry(ctx_, form_.eventId);
        if (!e) {
            hiba2_->setText(QStringLiteral("* * * Nem készült munkalap! * * *"));
            return;
        }
        // star appends ' *' to stored text longer than one character. Example: 'abc' becomes 'abc
        // *', while 'x' and '' stay as they are.
        auto star = [](const QString &t) { return t.size() > 1 ? t + QStringLiteral(" *") : t; };
        showLines({star(e->c1), star(e->c2), star(e->c3)});
        otthon_->setText(star(e->othon));
        return;
    }
    // An unprocessed form gets lines computed from the current services against the new products.
    // The three fault lines take the changes, disconnections and connections in that order.
    const loyalty::WorkOrderLines l = loyalty::workOrderLines(services_, newItems_);
    showLines({l.changes, l.disconnections, l.connections});
}

void HusegFeldolg2017::IMPORT_CSVS() {
    if (!ctx_.dialogs().ask(QStringLiteral("Indulhat a CSV file-ok importálása? (Azaz a "
                                           "feldolgozott 2017-es hűségszerződések importálása "
                                           "adatbázisba...)"),
                            QStringLiteral("Kérdés:")))
        return;
    // The claim is released before the import; GRIDFILL_OLDITEMS afterwards claims a form afresh.
    release();
    const loyalty::ImportSummary s = loyalty::IMPORT_CSVS(ctx_, campaign_, user_);
    QString text = s.line();
    // Each problem goes on its own line after the summary line.
    if (!s.problems.isEmpty()) text += QLatin1Char('\n') + s.problems.join(QLatin1Char('\n'));
    ctx_.dialogs().message(text, QStringLiteral("Üzenet:"));
    GRIDFILL_OLDITEMS();
}

void HusegFeldolg2017::HUSEGFELDOLGOZ(bool withWorkOrder) {
    // Processing needs this user's unprocessed claim and valid dates; otherwise the click does
    // nothing.
    if (!hasForm_ || !form_.claimed || form_.processed || !checkDateFields(this)) return;
    // The recognition result is read back from the ell_ label, so any text other than 'OK!' asks
    // for confirmation first.
    if (ell_->text() != QLatin1String("OK!") &&
        !ctx_.dialogs().ask(QStringLiteral("A jel felismerő modul hibásnak találta. Ha "
                                           "kijavítottad a hibát, akkor nyomj Igen-t, ha nem, "
                                           "akkor Nem-et és javítsd ki!"),
                            QStringLiteral("Figyelem!")))
        return;
    // allEmpty means no fault text and no 'Otthon van' text. The two questions below confirm a
    // work sheet with nothing on it, and a run without a sheet although text is present.
    const bool allEmpty = hiba1_->text().isEmpty() && hiba2_->text().isEmpty() &&
                          hiba3_->text().isEmpty() && otthon_->text().isEmpty();
    if (withWorkOrder && allEmpty &&
        !ctx_.dialogs().ask(QStringLiteral("Mindenképp MUNKALAPPAL szeretnéd feldolgozni? (Ha "
                                           "Igen-t nyomsz, akkor elkészül a munkalap is. Ha nemet "
                                           "nyomsz, akkor visszatérsz az előfizetőhöz.)"),
                            QStringLiteral("Nincs változás!")))
        return;
    if (!withWorkOrder && !allEmpty &&
        !ctx_.dialogs().ask(QStringLiteral("Mindenképp MUNKALAP NÉLKÜL szeretnéd feldolgozni? "
                                           "(Ha Igen-t nyomsz, akkor munkalap NÉLKÜL lesz "
                                           "feldolgozvais. Ha nemet nyomsz, akkor visszatérsz az "
                                           "előfizetőhöz.)"),
                            QStringLiteral("Nincs változás!")))
        return;
    // The request carries the new product ids in list order, together with the dates, the
    // complaint choices and the fault texts as edited.
    loyalty::ProcessRequest r;
    r.rowId = form_.id;
    r.user = user_;
    for (const loyalty::Product &p : newItems_)
        r.productIds << p.id;
    r.start = from_->date();
    r.loyaltyEnd = to_->date();
    r.workOrder = withWorkOrder;
    r.panasz = panasz_->currentText();
    r.panaszkat = kat_->currentText();
    r.c1 = hiba1_->text();
    r.c2 = hiba2_->text();
    r.c3 = hiba3_->text();
    r.othon = otthon_->text();
    const loyalty::ProcessOutcome o = loyalty::HUSEGFELDOLGOZ(ctx_, campaign_, r);
    if (!o.ok) {
        ctx_.dialogs().stop(o.message, QStringLiteral("Hiba"));
        return;
    }
    // Clearing the flag keeps the release() inside GRIDFILL_OLDITEMS from releasing this form a
    // second time.
    form_.claimed = false; // released by the unit
    GRIDFILL_OLDITEMS();
}

void HusegFeldolg2017::setAside(int mark) {
    // Only a claimed form can be set aside. The buttons are also disabled unless the form is this
    // user's and unprocessed.
    if (!hasForm_ || !form_.claimed) return;
    if (!ctx_.dialogs().ask(QStringLiteral("Valóban későbbre halasztod a feldolgozását?"),
                            QStringLiteral("Kérdés:")))
        return;
    // On failure the claim is kept and the form stays on screen.
    if (!loyalty::setAside(ctx_, form_.id, user_, mark)) {
        ctx_.dialogs().stop(QStringLiteral("A jelölés nem sikerült."), QStringLiteral("Hiba"));
        return;
    }
    form_.claimed = false;
    GRIDFILL_OLDITEMS();
}

void HusegFeldolg2017::searchProducts() {
    // Every keystroke re-queries the catalogue. catalogue_ keeps the rows in grid order, so a grid
    // row indexes it directly.
    catalogue_ = loyalty::searchProducts(ctx_, search_->text());
    QList<QStringList> rows;
    for (const loyalty::Product &p : catalogue_)
        rows << p.cells();
    fillTextGrid(products_, rows);
}

void HusegFeldolg2017::addSelectedProduct() {
    const int r = products_->currentRow();
    // Adding needs an open, unprocessed form and a selected catalogue row. Nothing prevents the
    // same product from being added more than once.
    if (!hasForm_ || form_.processed || r < 0 || r >= catalogue_.size() ||
        products_->selectionModel()->selectedRows().isEmpty())
        return;
    newItems_ << catalogue_.at(r);
    fillNewGrid();
}

void HusegFeldolg2017::deleteSelectedNewProduct() {
    const int r = new_->currentRow();
    // The grid row indexes newItems_ directly, because fillNewGrid writes the items in list order.
    if (r < 0 || r >= newItems_.size()) return;
    if (!ctx_.dialogs().ask(QStringLiteral("Törölhető"), QStringLiteral("Kérdés:"))) return;
    newItems_.removeAt(r);
    fillNewGrid();
}

void HusegFeldolg2017::showPdf() {
    if (!hasForm_) return;
    // Both the folder name and the file name use the id6 form of the subscriber id.
    const QString id = loyalty::id6(form_.subId);
    // The '-H' file is tried before '-HKN' and the first existing one is opened. With no opener
    // set, the lookup still ends there silently.
    for (const char *variant : {"-H.pdf", "-HKN.pdf"}) {
        const QString path =
            ctx_.path(QStringLiteral("Subs/") + id + QLatin1Char('/') + campaign_.campaignId +
                      QLatin1Char('-') + id + QLatin1String(variant));
        if (QFile::exists(path)) {
            if (open_) open_(QUrl::fromLocalFile(path));
            return;
        }
    }
    ctx_.dialogs().message(QStringLiteral("Nincs PDF file!"), QStringLiteral("Üzenet:"));
}

void HusegFeldolg2017::showPages() {
    // The HKN page layout is chosen when the form's campaign id ends in HKN, in any letter case.
    if (hasForm_)
        HUSEGMUTAT2017(ctx_, this, form_.subId,
                       form_.campaignId.endsWith(QLatin1String("HKN"), Qt::CaseInsensitive));
}

// ---- the scanned pages -------------------------------------------------------------------

void HUSEGMUTAT2017(Context &ctx, QWidget *parent, const QString &subId, bool hkn) {
    // Image paths use the campaign id from the current settings, not the one stored on the form.
    const loyalty::CampaignSettings c = loyalty::campaignSettings(ctx);
    QDialog d(parent);
    d.setObjectName(QStringLiteral("HusegMutat2017"));
    d.setWindowTitle(QStringLiteral("Hűség szerződés megtekintése 2017"));
    d.resize(900, 1000);
    auto *tabs = new QTabWidget(&d);
    tabs->setObjectName(QStringLiteral("Tabs"));
    const QString base = ctx.path(QStringLiteral("Spool/Images/")) + c.campaignId +
                         QLatin1Char('-') + loyalty::id6(subId);
    // The HKN variant has a single page image; the other variant has two.
    const QStringList files =
        hkn ? QStringList{base + QStringLiteral("-HKN-0.png")}
            : QStringList{base + QStringLiteral("-H-0.png"), base + QStringLiteral("-H-1.png")};
    // Two tabs are always built, and a tab without a file keeps an empty page. For HKN the tab bar
    // is disabled, so only the first page can be seen.
    for (int i = 0; i < 2; ++i) {
        auto *scroll = new QScrollArea(tabs);
        auto *page = new QLabel(scroll);
        page->setObjectName(QStringLiteral("Page_%1").arg(i + 1));
        // A missing image file yields a null pixmap, so the page stays blank without any error.
        if (i < files.size()) page->setPixmap(QPixmap(files[i]));
        scroll->setWidget(page);
        tabs->addTab(scroll, QStringLiteral("%1. oldal").arg(i + 1));
    }
    if (hkn) tabs->tabBar()->setEnabled(false);
    auto *lay = new QVBoxLayout(&d);
    lay->addWidget(tabs);
    d.exec();
}

// ---- the batch of work sheets --------------------------------------------------------------

void CSOPORTOSMUNKALAPNYOMTATAS(Context &ctx, QWidget *parent) {
    if (!ctx.dialogs().ask(QStringLiteral("Indulhat a munkalapok nyomtatása?"),
                           QStringLiteral("Kérdés")))
        return;
    // Cancelling the printer choice stops before any batch is built.
    const std::optional<QString> printerName = choosePrinter(parent);
    if (!printerName) return;
    // The batch carries the page job and the rows drawn on it. An empty job ends with a message
    // and marks nothing.
    const loyalty::WorksheetBatch b = loyalty::buildWorksheetBatch(ctx);
    if (b.job.pageCount() == 0) {
        ctx.dialogs().message(QStringLiteral("Nincs nyomtatandó munkalap."));
        return;
    }
    auto printer = makePrinter(b.job, *printerName);
    auto dlg = makePreviewDialog(b.job, *printer, parent);
    // The preview closes accepted after it printed; the last paint is the one on the printer.
    bool lastPaintOk = false;
    // The flag is overwritten on every paint request, so only the latest request counts. A request
    // for another printer, or one in the Error or Aborted state, leaves it false.
    QObject::connect(dlg.get(), &QPrintPreviewDialog::paintRequested, dlg.get(),
                     [&lastPaintOk, printer = printer.get()](QPrinter *p) {
                         lastPaintOk = p == printer && p->printerState() != QPrinter::Error &&
                                       p->printerState() != QPrinter::Aborted;
                     });
    // Rows are marked printed only when the preview was accepted and that last paint succeeded.
    if (dlg->exec() != QDialog::Accepted || !lastPaintOk) return;
    // A failed mark is reported with ctx.lastErrorText, at a point where the pages have already
    // been printed.
    if (!loyalty::markPrinted(ctx, b.drawnRows))
        ctx.dialogs().stop(QStringLiteral("A nyomtatás nem jegyezhető fel: ") + ctx.lastErrorText,
                           QStringLiteral("Hiba"));
}

void HUSEGFELDOLG2017(Context &ctx, QWidget *parent, const QString &subId) {
    // The window lives on the stack; its destructor releases any claim still held after exec
    // returns.
    HusegFeldolg2017 w(ctx, subId, parent);
    w.exec();
}

} // namespace ktv::ui
