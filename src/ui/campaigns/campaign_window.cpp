/*
 * A modal dialog with two tabs. Page 1 collects candidate subscribers for a loyalty campaign,
 * using a promotion list, an expiry date range and optional filters, shows them in queryGrid_ and
 * stores them into a new or existing campaign. Page 2 lists the stored members of the campaign
 * chosen in campaigns2_. There the user can toggle export marks, mark or unmark in bulk, export to
 * CSV or a spreadsheet, or set a row processed. Every data step is a campaigns:: call; candidates_
 * and members_ keep the rows behind the two grids in grid order. The loading_ flag keeps filter
 * signals from re-querying until the constructor has filled the lists.
 */
#include "ui/campaigns/campaign_window.h"
#include "ui/core/window_size.h"

#include "campaigns/campaign_export.h"
#include "core/grid_export.h"
#include "ui/core/date_field.h"
#include "ui/core/dialog_buttons.h"
#include "ui/core/grid_tools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {

// Prefix of the window title; query and fillCampaignGrid append their record count to it.
const QString kTitle = QStringLiteral("Kampány - Új hűség szerződésekhez adatok legyűjtése");

QLabel *label(const QString &text, const char *name, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QCheckBox *checkBox(const QString &text, const char *name, QWidget *parent) {
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// Every combo gets at least 140 pixels and room for 14 characters, whatever its items.
QComboBox *comboBox(const QStringList &items, const char *name, QWidget *parent) {
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setMinimumWidth(140);
    // Long town names and letter types must not widen the filter row past a small screen.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(14);
    return c;
}

QLineEdit *lineEdit(const char *name, QWidget *parent) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// Replaces the items of a combo but keeps the previous choice when that text is still present;
// otherwise the first item is current, or nothing if items is empty or nullopt. Signals are
// blocked while the list is rebuilt, so clearing it fires no handler.
void refill(QComboBox *box, const std::optional<QStringList> &items) {
    const QString was = box->currentText();
    const QSignalBlocker quiet(box);
    box->clear();
    if (items) box->addItems(*items);
    const int at = box->findText(was);
    if (at >= 0) box->setCurrentIndex(at);
}

// Gives the last day of the month after today, for example mid-March gives 30 April. addMonths
// clamps the day, so a month-end start such as 31 January still lands in February before
// daysInMonth is taken.
QDate lastDayOfNextMonth(const QDate &today) {
    const QDate next = today.addMonths(1);
    return QDate(next.year(), next.month(), next.daysInMonth());
}

} // namespace

// Order matters: both pages must exist before the lists are filled, and loading_ stays true until
// then, so the rerun lambdas skip query and fillCampaignGrid while widgets are being set up.
KampanyWindow::KampanyWindow(Context &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("Kampany"));
    setWindowTitle(QStringLiteral("Új hűség szerződésekhez (kampány) adatok legyűjtése"));
    setModal(true);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("Tabs"));
    tabs_->addTab(buildQueryPage(), QStringLiteral("1. Adatok lekérdezése"));
    tabs_->addTab(buildExportPage(), QStringLiteral("2. Adatok exportálása nyomtatáshoz"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ProgressBar"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(tabs_, 1);
    lay->addWidget(progress_);
    resizeWithinScreen(this, 1200, 720);

    // Both hooks are public and may be replaced after construction; exportCalc and exportCsv read
    // them only when clicked.
    open = desktopOpener();
    // QFileDialog returns an empty string on cancel, and that empty name is passed on to the CSV
    // export.
    chooseCsvFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("CSV Export"), ctx_.workDir(),
                                            QStringLiteral("CSV file-ok (*.csv)"));
    };
    reloadCampaignLists();
    // Page 1 offers the towns of active subscribers, page 2 the towns that occur in campaigns.
    refill(town_, campaigns::activeTowns(ctx_));
    refill(town2_, campaigns::campaignTowns(ctx_));
    loading_ = false;
    // Fills page 2 for the campaign refill left current, normally the first one.
    fillCampaignGrid();
}

QWidget *KampanyWindow::buildQueryPage() {
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("Page1"));
    promotions_ = lineEdit("input_AkcioIdLista", page);
    // The promotion list is kept in user settings, and every edit writes it back, so the last list
    // typed reappears the next time the window opens.
    promotions_->setText(
        ctx_.userSettings()->value(QLatin1String(campaigns::kPromotionListSetting)).toString());
    connect(promotions_, &QLineEdit::textChanged, this, [this](const QString &text) {
        auto s = ctx_.userSettings();
        s->setValue(QLatin1String(campaigns::kPromotionListSetting), text);
    });
    const QDate today = QDate::currentDate();
    from_ = new DateField(ctx_.dialogs(), page, QStringLiteral("dateFrom"));
    from_->setDate(today);
    to_ = new DateField(ctx_.dialogs(), page, QStringLiteral("dateTo"));
    // The default window runs from today to the last day of next month.
    to_->setDate(lastDayOfNextMonth(today));
    typeOn_ = checkBox(QStringLiteral("Típus szűrés"), "checkBox_SubTipus", page);
    type_ = comboBox(ctx_.st.TIPUSTOMB, "comboTipus", page);
    letterOn_ = checkBox(QStringLiteral("Körlev.tip. szűrés"), "checkBox_CircularLetter", page);
    letter_ = comboBox(ctx_.st.KORLEVELMODOK, "comboCircularLetter", page);
    townOn_ = checkBox(QStringLiteral("Település szűrés"), "checkbox_Telepules", page);
    town_ = comboBox({}, "combo_Telepulesek", page);
    subId_ = lineEdit("input_SubId", page);
    // At most 10 digits, so the id parsed with toLongLong in query always fits; an empty field
    // parses to 0 and means no single subscriber.
    subId_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), subId_));
    subId_->setMaximumWidth(100);
    campaigns_ = comboBox({}, "combo_Kampanyok", page);
    campaigns_->setMinimumWidth(200);
    newCampaign_ = checkBox(QStringLiteral("Új kampány létrehozása"), "combo_NewCampaign", page);
    newName_ = lineEdit("input_NewCampaignName", page);
    newName_->setMaxLength(50); // campaigns.campaign_id
    // newName_ shares grid cell (3,1) with campaigns_, and the newCampaign_ toggle shows exactly
    // one of them.
    newName_->setVisible(false);
    auto *run = namedButton(page, QStringLiteral("Lekérdez"), "Button_2");
    auto *save =
        namedButton(page, QStringLiteral("Adatok mentése KAMPÁNY táblába !!!"), "Button_1");
    // Sixteen headings with sixteen widths; query fills the first column with the 1-based row
    // number.
    queryGrid_ =
        makeListGrid(page, "QueryGrid",
                     {QStringLiteral("Sor"), QStringLiteral("SubId"), QStringLiteral("Neve"),
                      QStringLiteral("Irsz."), QStringLiteral("Város"), QStringLiteral("Utca"),
                      QStringLiteral("Hsz"), QStringLiteral("nHsz"), QStringLiteral("Telefon"),
                      QStringLiteral("Email"), QStringLiteral("Akció"), QStringLiteral("Kezdete"),
                      QStringLiteral("Lejár"), QStringLiteral("Meglévő csomag"),
                      QStringLiteral("Tipus"), QStringLiteral("Körlev.tip.")},
                     {40, 55, 160, 45, 100, 120, 45, 40, 150, 120, 150, 85, 85, 220, 90, 90});

    auto *grid = new QGridLayout;
    grid->addWidget(label(QStringLiteral("Akciós terméklista:"), "Label_1", page), 0, 0);
    grid->addWidget(promotions_, 0, 1, 1, 2);
    QLabel *hint = label(QStringLiteral("<-- Ide az épp aktuális akciók nevei kerülnek, amiket ki "
                                        "kell zárni, hátha már van az előfizetőnek. Pl.: 390,406 "
                                        "(végén nincs vessző!)"),
                         "Label_2", page);
    hint->setWordWrap(true); // two lines rather than a window wider than a small screen
    grid->addWidget(hint, 0, 3, 1, 4);
    grid->addWidget(label(QStringLiteral("A hűség lejárati dátuma (<=)"), "Label_6", page), 1, 0);
    auto *dates = new QHBoxLayout;
    dates->addWidget(from_);
    dates->addWidget(label(QStringLiteral("-tól"), "Label_4", page));
    dates->addWidget(to_);
    dates->addWidget(label(QStringLiteral("-ig"), "Label_5", page));
    dates->addStretch();
    grid->addLayout(dates, 1, 1, 1, 2);
    grid->addWidget(typeOn_, 2, 0);
    grid->addWidget(type_, 2, 1);
    grid->addWidget(letterOn_, 2, 2);
    grid->addWidget(letter_, 2, 3);
    grid->addWidget(townOn_, 2, 4);
    grid->addWidget(town_, 2, 5);
    // The ID field sits on the date row, to the right of the date range.
    grid->addWidget(label(QStringLiteral("ID:"), "Label_12", page), 1, 4);
    grid->addWidget(subId_, 1, 5);
    grid->addWidget(label(QStringLiteral("Eddigi kampányok"), "Label_3", page), 3, 0);
    grid->addWidget(campaigns_, 3, 1);
    grid->addWidget(newName_, 3, 1);
    grid->addWidget(newCampaign_, 3, 2);
    grid->addWidget(run, 3, 5);
    auto *lay = new QVBoxLayout(page);
    lay->addLayout(grid);
    lay->addWidget(queryGrid_, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(save);
    lay->addLayout(bottom);

    connect(run, &QPushButton::clicked, this, &KampanyWindow::query);
    connect(save, &QPushButton::clicked, this, &KampanyWindow::store);
    connect(newCampaign_, &QCheckBox::toggled, this, [this](bool on) {
        newName_->setVisible(on);
        campaigns_->setVisible(!on);
    });
    // Only enables or disables controls; typing an id does not rerun the query.
    connect(subId_, &QLineEdit::textChanged, this, &KampanyWindow::subIdChanged);
    // Changing the end date, the campaign or a filter runs the selection again.
    auto rerun = [this] {
        if (!loading_) query();
    };
    connect(to_, &DateField::dateChanged, this, rerun);
    // activated fires only on a user choice, never on refill or setCurrentIndex, so refilling
    // lists never reruns the query.
    connect(campaigns_, &QComboBox::activated, this, rerun);
    for (QCheckBox *c : {typeOn_, letterOn_, townOn_})
        connect(c, &QCheckBox::toggled, this, rerun);
    for (QComboBox *c : {type_, letter_, town_})
        connect(c, &QComboBox::activated, this, rerun);
    return page;
}

// Page 2: filter controls above the campaign member grid and the mark and export buttons below it.
QWidget *KampanyWindow::buildExportPage() {
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("Page2"));
    campaigns2_ = comboBox({}, "combo_2_Kampanyok", page);
    campaigns2_->setMinimumWidth(200);
    type2On_ = checkBox(QStringLiteral("Tipus"), "checkbox_2_tipus", page);
    type2_ = comboBox(ctx_.st.TIPUSTOMB, "combo_2_Tipus", page);
    letter2On_ = checkBox(QStringLiteral("Körlevél típus"), "checkbox_2_korleveltipus", page);
    letter2_ = comboBox(ctx_.st.KORLEVELMODOK, "combo_2_CircularLetter", page);
    town2On_ = checkBox(QStringLiteral("Település szerint szűr (kamp.id.alapján)"),
                        "checkbox_2_telepules", page);
    town2_ = comboBox({}, "combo_2_Telepulesek", page);
    subId2_ = lineEdit("input_2_SubId", page);
    subId2_->setMaximumWidth(100);
    name2_ = lineEdit("input_2_SubName", page);
    onlyMarked_ = checkBox(QStringLiteral("Exportra jelöltek mutatása"),
                           "checkbox_2_CsvExportraJeloltekMutatasa", page);
    showProcessed_ =
        checkBox(QStringLiteral("Feldolgozottak mutatása"), "checkbox_ShowProcessed", page);
    showUnprocessed_ =
        checkBox(QStringLiteral("NEM feldolgozottak mutatása"), "checkbox_ShowUnprocessed", page);
    auto *run = namedButton(page, QStringLiteral("Lekérdez"), "Button_5");
    const QStringList heads = campaigns::memberHeaders();
    // Nineteen widths for memberHeaders; toggleMark writes into column 2 and setProcessed into
    // column 1 of this grid.
    campaignGrid_ = makeListGrid(
        page, "Grid_CampaignTable", heads,
        {50, 40, 20, 140, 90, 55, 160, 100, 120, 45, 150, 200, 85, 85, 90, 90, 55, 80, 120});
    auto *mark =
        namedButton(page, QStringLiteral("Látható rekordok exportra jelölése"), "Button_4");
    auto *unmark =
        namedButton(page, QStringLiteral("Látható rekordok jelölésének törlése"), "Button_7");
    auto *clearAll =
        namedButton(page, QStringLiteral("AZ ÖSSZES EXPORTRA JEL TÖRLÉSE"), "Button_6");
    // Kept as a member because showExportCount rewrites its caption with the number of marked
    // rows.
    exportCsv_ = namedButton(page, QStringLiteral("EXPORT CSV-be"), "Button_3");
    auto *calc = namedButton(page, QStringLiteral("CALC-ba"), "Button_8");
    auto *processed = namedButton(page, QStringLiteral("Feldolgozottnak állít be!"), "Button_9");

    auto *grid = new QGridLayout;
    grid->addWidget(campaigns2_, 0, 0);
    grid->addWidget(type2On_, 0, 1);
    grid->addWidget(type2_, 0, 2);
    grid->addWidget(letter2On_, 0, 3);
    grid->addWidget(letter2_, 0, 4);
    grid->addWidget(town2On_, 1, 1, 1, 2);
    grid->addWidget(town2_, 1, 3);
    grid->addWidget(label(QStringLiteral("ID:"), "Label_7", page), 2, 0);
    grid->addWidget(subId2_, 2, 1);
    grid->addWidget(label(QStringLiteral("Név"), "Label_8", page), 2, 2);
    grid->addWidget(name2_, 2, 3);
    grid->addWidget(onlyMarked_, 3, 0);
    grid->addWidget(showProcessed_, 3, 1);
    grid->addWidget(showUnprocessed_, 3, 2);
    grid->addWidget(run, 3, 4);
    grid->setColumnStretch(5, 1);
    auto *lay = new QVBoxLayout(page);
    lay->addLayout(grid);
    lay->addWidget(campaignGrid_, 1);
    lay->addWidget(label(QStringLiteral("A grid-en dupla klikkel lehet egyesével ki/be kapcsolni "
                                        "az EXPORT-ra jelölést"),
                         "Label_9", page));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {mark, unmark, clearAll, exportCsv_, calc, processed})
        buttons->addWidget(b);
    lay->addLayout(buttons);

    connect(run, &QPushButton::clicked, this, &KampanyWindow::fillCampaignGrid);
    // A double-click on any cell of a row toggles that row's mark; the column is ignored.
    connect(campaignGrid_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { toggleMark(row); });
    connect(mark, &QPushButton::clicked, this, [this] { markVisible(true); });
    connect(unmark, &QPushButton::clicked, this, [this] { markVisible(false); });
    connect(clearAll, &QPushButton::clicked, this, &KampanyWindow::clearAllMarks);
    connect(exportCsv_, &QPushButton::clicked, this, &KampanyWindow::exportCsv);
    connect(calc, &QPushButton::clicked, this, &KampanyWindow::exportCalc);
    connect(processed, &QPushButton::clicked, this, &KampanyWindow::setProcessed);
    // Every filter change refills the grid.
    auto refillGrid = [this] {
        if (!loading_) fillCampaignGrid();
    };
    for (QCheckBox *c :
         {type2On_, letter2On_, town2On_, onlyMarked_, showProcessed_, showUnprocessed_})
        connect(c, &QCheckBox::toggled, this, refillGrid);
    for (QComboBox *c : {campaigns2_, type2_, letter2_, town2_})
        connect(c, &QComboBox::activated, this, refillGrid);
    // Text filters refill only on Enter or focus loss, not on every keystroke; subId2_ has no
    // validator and its raw text goes into the filter.
    connect(subId2_, &QLineEdit::editingFinished, this, refillGrid);
    connect(name2_, &QLineEdit::editingFinished, this, refillGrid);
    return page;
}

// One name query serves both campaign combos; each keeps its own selection if that name still
// exists.
void KampanyWindow::reloadCampaignLists() {
    const std::optional<QStringList> names = campaigns::campaignNames(ctx_);
    refill(campaigns_, names);
    refill(campaigns2_, names);
}

// The town filter and the start date stay enabled. query still reads to_ even while it is
// disabled.
void KampanyWindow::subIdChanged() {
    // One subscriber by id: the campaign list, the type filters and the end date do not apply.
    const bool one = !subId_->text().trimmed().isEmpty();
    for (QWidget *w :
         std::initializer_list<QWidget *>{campaigns_, typeOn_, type_, letterOn_, letter_, to_})
        w->setEnabled(!one);
}

// A new name is trimmed, an existing campaign's text is used as listed; the result is empty when
// the new name is blank or the list is empty.
QString KampanyWindow::chosenCampaign() const {
    return newCampaign_->isChecked() ? newName_->text().trimmed() : campaigns_->currentText();
}

QString KampanyWindow::exportCampaignName() const {
    return campaigns2_->currentText();
}

// Steps: validate the name, the promotion list and the dates, build a CollectFilter, run the
// collection with progress, then show the rows and their count.
void KampanyWindow::query() {
    // A new campaign needs a name before anything is queried.
    if (newCampaign_->isChecked() && newName_->text().trimmed().isEmpty()) {
        ctx_.dialogs().message(QStringLiteral("Nem adtál meg kampány nevet!"),
                               QStringLiteral("Figyelem!"));
        return;
    }
    campaigns::CollectFilter f;
    // parsePromotionList fills f.promotions. An empty list only moves focus to the field, an
    // invalid one also shows the refusal text.
    switch (campaigns::parsePromotionList(promotions_->text(), &f.promotions)) {
    case campaigns::ListCheck::Empty:
        promotions_->setFocus();
        return;
    case campaigns::ListCheck::Invalid:
        ctx_.dialogs().message(campaigns::promotionListRefusal(), QStringLiteral("Figyelem!"));
        promotions_->setFocus();
        return;
    case campaigns::ListCheck::Ok:
        break;
    }
    if (!checkDateFields(this)) return;
    f.campaign = chosenCampaign();
    f.from = from_->date();
    f.to = to_->date();
    // An empty id gives 0, so the type and letter filters apply; an id such as 123 skips them and
    // looks at that one subscriber.
    f.subscriber = subId_->text().trimmed().toLongLong();
    if (f.subscriber <= 0) {
        if (typeOn_->isChecked()) f.type = type_->currentText();
        if (letterOn_->isChecked()) f.letterType = letter_->currentText();
    }
    // The town filter applies even when a single subscriber is asked for.
    if (townOn_->isChecked()) f.town = town_->currentText();
    progress_->setValue(0);
    const auto rows = campaigns::ELOFIZETOK_LEGYUJTESE_KAMPANYHOZ(
        ctx_, f, [this](int pct) { progress_->setValue(pct); });
    // A failed collection yields no rows, so the grid empties and the title shows 0.
    candidates_ = rows.value_or(QList<campaigns::Candidate>());
    QList<QStringList> cells;
    cells.reserve(candidates_.size());
    for (int i = 0; i < candidates_.size(); ++i)
        cells << campaigns::candidateCells(candidates_.at(i), i + 1);
    fillTextGrid(queryGrid_, cells);
    progress_->setValue(100);
    setWindowTitle(kTitle + QStringLiteral(" - Lekért rekordok: ") +
                   QString::number(candidates_.size()));
}

// Saves the rows of the last query into the chosen campaign; the store and its messages are left
// to ONCLICK_SAVEQUERYGRIDTOCAMPAIGNTABLE.
void KampanyWindow::store() {
    const QString campaign = chosenCampaign();
    if (campaign.isEmpty()) {
        ctx_.dialogs().message(QStringLiteral("Nem adtál meg kampány nevet!"),
                               QStringLiteral("Figyelem!"));
        return;
    }
    const auto out = campaigns::ONCLICK_SAVEQUERYGRIDTOCAMPAIGNTABLE(ctx_, campaign, candidates_);
    // Both a failed call and a result with ok false leave page 1 untouched, so the user can retry
    // with the same rows.
    if (!out || !out->ok) return;
    candidates_.clear();
    fillTextGrid(queryGrid_, {});
    // Reloads the campaign lists so a newly created campaign appears, then selects it on page 2.
    // Because setCurrentIndex fires no activated signal, the grid is refilled explicitly; if the
    // name is not found, page 2 keeps its choice.
    reloadCampaignLists();
    refill(town2_, campaigns::campaignTowns(ctx_));
    const int at = campaigns2_->findText(campaign);
    if (at >= 0) campaigns2_->setCurrentIndex(at);
    fillCampaignGrid();
}

// Builds a GridFilter from page 2, where an unchecked filter leaves its field empty, reloads
// members_ and the grid, and refreshes the export count.
void KampanyWindow::fillCampaignGrid() {
    campaigns::GridFilter f;
    f.campaign = exportCampaignName();
    if (town2On_->isChecked()) f.town = town2_->currentText();
    if (type2On_->isChecked()) f.type = type2_->currentText();
    if (letter2On_->isChecked()) f.letterType = letter2_->currentText();
    f.subId = subId2_->text();
    f.name = name2_->text();
    f.onlyMarked = onlyMarked_->isChecked();
    f.processed = showProcessed_->isChecked();
    f.unprocessed = showUnprocessed_->isChecked();
    // The selection is kept by row index, not by member id, so after a reload the same position is
    // selected even if other rows now fill it.
    const int keep = campaignGrid_->currentRow();
    // A failed query gives an empty grid, not an error.
    members_ = campaigns::GRIDFILL_CAMPAIGNTABLE(ctx_, f).value_or(QList<campaigns::MemberRow>());
    QList<QStringList> cells;
    cells.reserve(members_.size());
    for (const campaigns::MemberRow &m : members_)
        cells << campaigns::memberCells(m);
    fillTextGrid(campaignGrid_, cells);
    if (keep >= 0 && keep < campaignGrid_->rowCount()) campaignGrid_->selectRow(keep);
    setWindowTitle(kTitle + QStringLiteral(" - Szűrt kampány tábla rekordok: ") +
                   QString::number(members_.size()));
    showExportCount();
}

// Shows the marked count of the page 2 campaign on the export button, for example "Export CSV-be
// (12)"; a failed count shows 0.
void KampanyWindow::showExportCount() {
    const std::optional<int> n = campaigns::markedCount(ctx_, exportCampaignName());
    exportCsv_->setText(QStringLiteral("Export CSV-be (") + QString::number(n.value_or(0)) +
                        QLatin1Char(')'));
}

// Toggles one member's mark in the table, using the id cached in members_ for that grid row.
void KampanyWindow::toggleMark(int row) {
    if (row < 0 || row >= members_.size()) return;
    const std::optional<bool> now = campaigns::toggleExportMark(ctx_, members_[row].id);
    // On failure nothing changes locally. On success only the cached row and its column 2 cell are
    // updated, which keeps the scroll position and selection, and the whole grid is not refilled.
    if (!now) return;
    members_[row].marked = *now;
    if (QTableWidgetItem *cell = campaignGrid_->item(row, 2))
        cell->setText(*now ? QStringLiteral("x") : QString());
    showExportCount();
}

// The ids come from members_, that is exactly the rows of the last fillCampaignGrid, so the bulk
// change covers the filtered, visible set and nothing else. The same question is asked for marking
// and unmarking.
void KampanyWindow::markVisible(bool on) {
    if (!ctx_.dialogs().ask(QStringLiteral("Indulhat a látható rekordok exportálásra "
                                           "jelölésének csoportos beállítása?")))
        return;
    QList<qint64> ids;
    ids.reserve(members_.size());
    for (const campaigns::MemberRow &m : members_)
        ids << m.id;
    if (!campaigns::setExportMarks(ctx_, ids, on)) return;
    fillCampaignGrid();
    ctx_.dialogs().message(
        QStringLiteral("Látható rekordok EXPORTRA jelének beállítása megtörtént"));
}

// clearAllExportMarks gets no campaign, so it is not limited to the campaign chosen on page 2.
void KampanyWindow::clearAllMarks() {
    if (!ctx_.dialogs().ask(QStringLiteral("Indulhat az EXPORT-ra jelölések csoportos TÖRLÉSE? "
                                           "Figyelem! Ez az összes jelölést eltávolítja!"),
                            QStringLiteral("Kérdés")))
        return;
    if (!campaigns::clearAllExportMarks(ctx_)) return;
    ctx_.dialogs().message(QStringLiteral("CSV EXPORTRA jelek törölve."));
    fillCampaignGrid();
}

void KampanyWindow::exportCsv() {
    // With no hook set, an empty file name is passed, the same as a cancelled dialog; the export
    // call decides what to do with it.
    const QString file = chooseCsvFile ? chooseCsvFile() : QString();
    if (!campaigns::ONCLICK_EXPORTTOCSV(ctx_, exportCampaignName(), file)) return;
    // Only after a successful export are the grid and the count reloaded from the table.
    fillCampaignGrid();
}

void KampanyWindow::exportCalc() {
    const QString file = gridExportFile(ctx_, QStringLiteral("kampany"));
    // The opener reports false when no open hook is set, so the export call can tell that nothing
    // was opened.
    const auto opener = [this](const QString &f) { return open && open(QUrl::fromLocalFile(f)); };
    if (!campaigns::ONCLICK_EXPORTTOLIBREOFFICECALC(ctx_, exportCampaignName(), file, opener))
        return;
    fillCampaignGrid();
}

// Acts on the current grid row, and does nothing without a selection; after confirmation it writes
// the change through setProcessedByHand.
void KampanyWindow::setProcessed() {
    const int row = campaignGrid_->currentRow();
    if (row < 0 || row >= members_.size()) return;
    if (!ctx_.dialogs().ask(QStringLiteral("Biztosan feldolgozottra állítod a kijelölt "
                                           "rekordot ???"),
                            QStringLiteral("KÉRDÉS!!!")))
        return;
    if (!campaigns::setProcessedByHand(ctx_, members_[row].id)) return;
    // Updates the cached row and the column 1 cell in place instead of refilling the grid.
    members_[row].processed = 2;
    if (QTableWidgetItem *cell = campaignGrid_->item(row, 1)) cell->setText(QStringLiteral("OK"));
}

// The window lives on the stack, and exec blocks until the modal dialog closes.
void KAMPANY(Context &ctx, QWidget *parent) {
    KampanyWindow w(ctx, parent);
    w.exec();
}

} // namespace ktv::ui
