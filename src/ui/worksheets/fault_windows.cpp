/*
 * Builds and runs the fault-ticket dialogs. HIBAFELVET prepares or loads a TicketEntry, collects
 * the subscriber's service locations and shows HibaFel, while HIBELHARIT loads a TicketRepair into
 * HibaFel2. Each dialog reads its widgets back into a value struct, checks it with the worksheets
 * layer's problem function, saves through HIBBEJMENT or HIBBEJMENT2 and calls accept() only after
 * a successful save. MUNKALAP and HIBATOROL first refuse a blank selection, then hand over to
 * printing and deletion.
 */
#include "ui/worksheets/fault_windows.h"

#include "ui/core/date_field.h"
#include "ui/core/dialog_buttons.h"
#include "ui/print/print_preview.h"
#include "worksheets/worksheet_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {

void paintBackground(QWidget *w, const QColor &colour) {
    // An invalid colour leaves the default palette untouched; autofill is needed, or the Window
    // colour would never be painted.
    if (!colour.isValid()) return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QLineEdit *textField(QWidget *parent, const char *name, const QString &text, int maxLength = 40) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // The default of 40 matches the 40-character row limit that entryProblem and repairProblem
    // enforce, so typing cannot exceed it.
    e->setMaxLength(maxLength);
    e->setText(text);
    return e;
}

// A "99:99" field; what is typed is checked as hh:mm when the window saves.
QLineEdit *timeField(QWidget *parent, const char *name, const QString &text) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // The mask requires digits in both halves; an untouched field reads back as the bare
    // separator, which timeText handles.
    e->setInputMask(QStringLiteral("99:99;_"));
    e->setText(text);
    e->setMaximumWidth(60);
    return e;
}

QString timeText(const QLineEdit *e) {
    const QString t = e->text().trimmed();
    // An untouched masked field reads as ":", which becomes an empty string so optional times stay
    // empty; a partly typed value such as "1:" passes through and then fails validClockTime.
    return t == QLatin1String(":") ? QString() : t;
}

// A drop-down of texts positioned at `current`; a stored text that is no longer in the list
// is kept as an extra entry, so a correction does not change it unasked.
QComboBox *textCombo(QWidget *parent, const char *name, const QStringList &items,
                     const QString &current) {
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    if (!current.isEmpty() && c->findText(current) < 0) c->addItem(current);
    // An empty current selects the first item, or nothing (-1) on an empty list. Otherwise
    // findText succeeds because a missing text was appended above, e.g. items {A, B} with current
    // "C" selects index 2.
    c->setCurrentIndex(current.isEmpty() ? (c->count() ? 0 : -1) : c->findText(current));
    return c;
}

DateField *dateField(Context &ctx, QWidget *parent, const char *name, const QDate &date,
                     DateField::Empty empty) {
    // `empty` decides whether the date widget may be left blank.
    auto *d = new DateField(ctx.dialogs(), parent, QLatin1String(name), empty);
    d->setDate(date);
    return d;
}

bool noSelection(Context &ctx, const QString &selectedId) {
    // Returns true after showing the error when the id is blank, so callers write "if
    // (noSelection(...)) return".
    if (!selectedId.trimmed().isEmpty()) return false;
    ctx.dialogs().stop(QStringLiteral("Válassz tételt!"), QStringLiteral("Hiba"));
    return true;
}

} // namespace

// ---- HibaFel -------------------------------------------------------------------------------

HibaFel::HibaFel(Context &ctx, const worksheets::TicketEntry &entry,
                 const ServiceLocations &locations, QWidget *parent)
    : QDialog(parent), ctx_(ctx), entry_(entry) {
    setObjectName(QStringLiteral("HibaFel"));
    setWindowTitle(QStringLiteral("Hibabejelentő"));
    setModal(true);
    paintBackground(this, ctx.st.AHATTERSZIN);

    // A new ticket (no stored date or time) starts at today and the current clock time.
    date_ = dateField(ctx, this, "Datum1", entry.date.isValid() ? entry.date : QDate::currentDate(),
                      DateField::Empty::Refused);
    time_ = timeField(this, "Text_1", entry.time.isEmpty() ? worksheets::clockNow() : entry.time);
    location_ = new QComboBox(this);
    location_->setObjectName(QStringLiteral("Combo3"));
    // Each item's data is the location id, which entry() reads back; the address is only the shown
    // text, and a missing address shows as empty.
    for (int i = 0; i < locations.ids.size(); ++i)
        location_->addItem(locations.addresses.value(i), locations.ids.at(i));
    const QString loc = entry.locationId.trimmed();
    // A stored location missing from the subscriber's list is kept as an "[ID: n]" entry, so
    // saving a correction does not move the ticket; "0" means no location and is not added, e.g.
    // loc "57" absent gives "[ID: 57]".
    if (!loc.isEmpty() && loc != QLatin1String("0") && location_->findData(loc) < 0)
        location_->addItem(QStringLiteral("[ID: ") + loc + QLatin1Char(']'), loc);
    // Location "0" finds no item, leaving the selection at -1 so entryProblem asks for an address;
    // an empty id selects the first address.
    location_->setCurrentIndex(loc.isEmpty() ? (location_->count() ? 0 : -1)
                                             : location_->findData(loc));
    location_->setMinimumWidth(360);
    // Complaint and category lists come from the settings; a stored text no longer listed is kept
    // by textCombo.
    panasz_ = textCombo(this, "Combo1", ctx.st.TPANASZ, entry.panasz);
    kat_ = textCombo(this, "Combo2", ctx.st.TKAT, entry.panaszkat);
    c1_ = textField(this, "Text_2", entry.c1);
    c2_ = textField(this, "Text_3", entry.c2);
    c3_ = textField(this, "Text_4", entry.c3);
    felv_ = textField(this, "Text_5", entry.felv);
    othon_ = textField(this, "Text_6", entry.othon);

    auto *grid = new QGridLayout;
    int r = 0;
    auto *when = new QHBoxLayout;
    when->addWidget(date_);
    when->addWidget(time_);
    when->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("Dátum, idő"), this), r, 0);
    grid->addLayout(when, r++, 1);
    // Each call adds one labelled row and advances r, so the call order below is the on-screen
    // order.
    auto row = [&](const QString &label, QWidget *w) {
        grid->addWidget(new QLabel(label, this), r, 0);
        grid->addWidget(w, r++, 1);
    };
    row(QStringLiteral("Cím"), location_);
    row(QStringLiteral("Panasz"), panasz_);
    row(QStringLiteral("Kategória"), kat_);
    row(QStringLiteral("Hiba leírása"), c1_);
    row(QString(), c2_);
    row(QString(), c3_);
    row(QStringLiteral("Felvette"), felv_);
    row(QStringLiteral("Otthon van"), othon_);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(saveCancelRow(*this, &HibaFel::save));
    // A correction puts the cursor in the description; a new report keeps the default focus.
    if (!entry.id.isEmpty()) c1_->setFocus();
}

worksheets::TicketEntry HibaFel::entry() const {
    // Starts from the stored entry so fields without a widget, such as id and subId, survive into
    // the save.
    worksheets::TicketEntry e = entry_;
    e.locationId = location_->currentData().toString();
    e.date = date_->date();
    e.time = timeText(time_);
    e.panasz = panasz_->currentText();
    e.panaszkat = kat_->currentText();
    e.c1 = c1_->text();
    e.c2 = c2_->text();
    e.c3 = c3_->text();
    e.felv = felv_->text();
    e.othon = othon_->text();
    return e;
}

void HibaFel::save() {
    // A false result from the date-field check stops the save before anything is read.
    if (!checkDateFields(this)) return;
    const worksheets::TicketEntry e = entry();
    const QString problem = worksheets::entryProblem(e);
    if (!problem.isEmpty()) {
        ctx_.dialogs().stop(problem, QStringLiteral("Hiba"));
        // A time-format problem is recognised by the "óó:pp" hint in the message text, so the
        // focus moves to the time field; changing entryProblem's wording would lose this.
        if (problem.contains(QStringLiteral("óó:pp"))) time_->setFocus();
        return;
    }
    savedId_ = worksheets::HIBBEJMENT(ctx_, e);
    // An empty id means nothing was saved; when LSQLERROR is set the SQL error is left as it
    // stands, otherwise the failure is reported as a missing ticket.
    if (savedId_.isEmpty()) {
        if (!ctx_.st.LSQLERROR)
            ctx_.dialogs().stop(worksheets::missingTicketText(e.id), QStringLiteral("Hiba"));
        return;
    }
    // accept() runs only after a non-empty id, so savedId() is non-empty exactly when exec()
    // returned Accepted.
    accept();
}

// ---- HibaFel2 ------------------------------------------------------------------------------

HibaFel2::HibaFel2(Context &ctx, const QString &id, const worksheets::TicketRepair &t,
                   QWidget *parent)
    : QDialog(parent), ctx_(ctx), id_(id.trimmed()) {
    setObjectName(QStringLiteral("HibaFel2"));
    // The window title ends with the trimmed ticket id.
    setWindowTitle(QStringLiteral("Hibabejelentő - Szerelői opció -") + id_);
    setModal(true);
    paintBackground(this, ctx.st.AHATTERSZIN);
    // The dates may stay empty: a ticket is closed by its repair date only.
    const auto emptyOk = DateField::Empty::Allowed;
    visitDate_ = dateField(ctx, this, "Datum2", t.visitDate, emptyOk);
    visitTime_ = timeField(this, "KISZALORA", t.visitTime);
    remark_ = new QPlainTextEdit(this);
    remark_->setObjectName(QStringLiteral("Edit1"));
    remark_->setPlainText(t.remark);
    technician_ = textField(this, "Text_10", t.technician);
    repairDate_ = dateField(ctx, this, "datum3", t.repairDate, emptyOk);
    repairTime_ = timeField(this, "Text_11", t.repairTime);
    mode_ = textCombo(this, "Combo3", worksheets::notifyModes(), t.notifyMode);
    notifyDate_ = dateField(ctx, this, "datum4", t.notifyDate, emptyOk);
    notifyTime_ = timeField(this, "Text_12", t.notifyTime);
    justified_ = new QCheckBox(QStringLiteral("Jogos"), this);
    justified_->setObjectName(QStringLiteral("Jogos"));
    justified_->setChecked(t.justified);
    // Six level fields: four modem values (DS level, DS SNR, US level, US SNR) then two box
    // values, the order LEVEL_UPDATE labels them in.
    for (int i = 1; i <= 6; ++i) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("level_%1").arg(i));
        e->setMaximumWidth(70);
        levels_ << e;
    }

    auto *grid = new QGridLayout;
    int r = 0;
    // Adds a labelled row with one or two widgets side by side; a null second widget leaves just
    // the first.
    auto pair = [&](const QString &label, QWidget *a, QWidget *b) {
        grid->addWidget(new QLabel(label, this), r, 0);
        auto *h = new QHBoxLayout;
        h->addWidget(a);
        if (b) h->addWidget(b);
        h->addStretch();
        grid->addLayout(h, r++, 1);
    };
    pair(QStringLiteral("Kiszállás"), visitDate_, visitTime_);
    grid->addWidget(new QLabel(QStringLiteral("Megjegyzés"), this), r, 0, Qt::AlignTop);
    grid->addWidget(remark_, r++, 1);
    pair(QStringLiteral("Szerelő"), technician_, nullptr);
    pair(QStringLiteral("Elhárítva"), repairDate_, repairTime_);
    pair(QStringLiteral("Értesítés módja"), mode_, nullptr);
    pair(QStringLiteral("Ideje"), notifyDate_, notifyTime_);
    grid->addWidget(justified_, r++, 1);

    auto *levels = new QGridLayout;
    levels->addWidget(new QLabel(QStringLiteral("DS szint SNR"), this), 0, 1, 1, 2);
    levels->addWidget(new QLabel(QStringLiteral("US szint SNR"), this), 0, 3, 1, 2);
    levels->addWidget(new QLabel(QStringLiteral("Modem"), this), 1, 0);
    levels->addWidget(new QLabel(QStringLiteral("Box"), this), 2, 0);
    // The first four level fields fill the modem row; fields 4 and 5 sit in the box row under the
    // DS columns.
    for (int i = 0; i < 4; ++i)
        levels->addWidget(levels_[i], 1, 1 + i);
    levels->addWidget(levels_[4], 2, 1);
    levels->addWidget(levels_[5], 2, 2);
    auto *levelButton = namedButton(this, QStringLiteral("Szint rögzit"), "Button_SzintRogzit");
    connect(levelButton, &QPushButton::clicked, this, &HibaFel2::addLevels);
    levels->addWidget(levelButton, 2, 4);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addLayout(levels);
    lay->addLayout(saveCancelRow(*this, &HibaFel2::save));
}

worksheets::TicketRepair HibaFel2::repair() const {
    // Built fresh from the widgets; the ticket id travels separately in id_.
    worksheets::TicketRepair t;
    t.visitDate = visitDate_->date();
    t.visitTime = timeText(visitTime_);
    t.remark = remark_->toPlainText();
    t.technician = technician_->text();
    t.repairDate = repairDate_->date();
    t.repairTime = timeText(repairTime_);
    t.notifyMode = mode_->currentText();
    t.notifyDate = notifyDate_->date();
    t.notifyTime = timeText(notifyTime_);
    t.justified = justified_->isChecked();
    return t;
}

void HibaFel2::addLevels() {
    QStringList values;
    for (const QLineEdit *e : levels_)
        values << e->text();
    // Only appends the level text to the remark shown; the values reach the database when the
    // window is saved. E.g. remark "x" with levels 1–6 becomes "x Modem DS szint:1 DS SNR:2 US
    // szint:3 US SNR:4 Box szint:5 SNR:6".
    remark_->setPlainText(worksheets::LEVEL_UPDATE(remark_->toPlainText(), values));
}

void HibaFel2::save() {
    if (!checkDateFields(this)) return;
    const worksheets::TicketRepair t = repair();
    const QString problem = worksheets::repairProblem(t);
    if (!problem.isEmpty()) {
        ctx_.dialogs().stop(problem, QStringLiteral("Hiba"));
        return;
    }
    // A false result covers both a ticket deleted meanwhile and a failed update; the
    // missing-ticket message is shown only when no SQL error was flagged.
    if (!worksheets::HIBBEJMENT2(ctx_, id_, t)) {
        if (!ctx_.st.LSQLERROR)
            ctx_.dialogs().stop(worksheets::missingTicketText(id_), QStringLiteral("Hiba"));
        return;
    }
    accept();
}

// ---- operations ----------------------------------------------------------------------------

QString HIBAFELVET(Context &ctx, QWidget *parent, const QString &mode, const QString &selectedId) {
    // Only "J" after trimming is a correction; any other mode opens a new report.
    const bool correct = mode.trimmed() == QLatin1String("J");
    if (correct && noSelection(ctx, selectedId)) return {};
    worksheets::TicketEntry entry;
    // A new report belongs to the desk's current subscriber.
    entry.subId = ctx.st.AKTPARTID.trimmed();
    if (correct) {
        const std::optional<worksheets::TicketEntry> e =
            worksheets::loadTicketEntry(ctx, selectedId);
        if (!e) {
            if (!ctx.st.LSQLERROR)
                ctx.dialogs().stop(worksheets::missingTicketText(selectedId),
                                   QStringLiteral("Hiba"));
            return {};
        }
        entry = *e;
        // The ticket stays with the subscriber it was taken for.
        if (entry.subId.isEmpty() || entry.subId == QLatin1String("0"))
            entry.subId = ctx.st.AKTPARTID.trimmed();
    }
    // Locations are collected for the ticket's own subscriber, which for a correction may differ
    // from the desk's; on an SQL error no window opens.
    const ServiceLocations locations = HELYFELGYUJT(ctx, entry.subId);
    if (ctx.st.LSQLERROR) return {};
    HibaFel w(ctx, entry, locations, parent);
    w.exec();
    // Cancelling leaves savedId() empty, so "" means nothing was saved.
    return w.savedId();
}

bool HIBELHARIT(Context &ctx, QWidget *parent, const QString &selectedId) {
    if (noSelection(ctx, selectedId)) return false;
    const std::optional<worksheets::TicketRepair> t = worksheets::loadTicketRepair(ctx, selectedId);
    if (!t) {
        if (!ctx.st.LSQLERROR)
            ctx.dialogs().stop(worksheets::missingTicketText(selectedId), QStringLiteral("Hiba"));
        return false;
    }
    HibaFel2 w(ctx, selectedId, *t, parent);
    // Only an accepted dialog counts as saved, because HibaFel2::save accepts only after
    // HIBBEJMENT2 succeeds.
    return w.exec() == QDialog::Accepted;
}

void MUNKALAP(Context &ctx, QWidget *parent, const QString &selectedId) {
    if (noSelection(ctx, selectedId)) return;
    const std::optional<print::PageJob> job = worksheets::worksheetJob(ctx, selectedId);
    // A missing job is always reported as a missing ticket, whatever LSQLERROR says.
    if (!job) {
        ctx.dialogs().stop(worksheets::missingTicketText(selectedId), QStringLiteral("Hiba"));
        return;
    }
    const std::optional<QString> printer = choosePrinter(parent);
    // Cancelling the printer choice ends quietly without a preview.
    if (!printer) return;
    previewJob(*job, *printer, parent);
}

bool HIBATOROL(Context &ctx, const QString &selectedId, const QString &label) {
    if (noSelection(ctx, selectedId)) return false;
    // The blank check runs here, so the worksheets layer is never asked to delete an empty id.
    return worksheets::HIBATOROL(ctx, selectedId, label);
}

} // namespace ktv::ui
