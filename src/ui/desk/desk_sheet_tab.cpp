/*
 * Builds the data-sheet tab. The left side shows the current subscriber's read-only fields,
 * payment status and payer id; the right side holds a phone book with an entry row and buttons.
 * ADATLAP_FILL writes desk::ADATLAP_FILL's data into the fields in kFieldNames order and loads the
 * phone-book rows into rows_ and the grid, so grid row r and rows_[r] are the same entry.
 * Selecting a row copies its split number into the entry fields. The insert button's hidden state
 * marks insert mode, which save and delete check before writing and reloading the sheet.
 */
#include "ui/desk/desk_sheet_tab.h"

#include "core/text_conv.h"
#include "ui/core/text_width.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {
// Object names of the read-only fields. ADATLAP_FILL's values list must follow this order one to
// one, and field() finds each edit by these names.
const char *const kFieldNames[] = {
    "Text_Id",       "Text_Name",    "Text_Name2",    "Text_Irsz",    "Text_City",
    "Text_Street",   "Text_Hsz",     "Text_Tipus",    "Text_Fizmod",  "Text_Anyanev",
    "Text_Szulhely", "Text_Szulido", "Text_Szigszam", "Text_Adoszam", "Text_Cegszam",
    "Text_Bankszla", "Text_Bank",    "Text_NyitoFT",  "Text_Szerzdat"};

// An invalid date shows as an empty field.
QString dateText(const QDate &d) { return d.isValid() ? dottedDate(d) : QString(); }
} // namespace

DeskSheetTab::DeskSheetTab(Context &ctx, QWidget *parent) : QWidget(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("TabAdatlap"));
    auto *outer = new QHBoxLayout(this);
    auto *form = new QGridLayout;
    outer->addLayout(form, 4);

    // All edits are created up front so line() can place them by name; f.value gives nullptr for a
    // name not in kFieldNames.
    QHash<QString, QLineEdit *> f;
    for (const char *n : kFieldNames) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(n));
        e->setReadOnly(true);
        f.insert(QLatin1String(n), e);
    }
    int row = 0;
    // Adds one form row, with the caption in column 0 and the named edits side by side in column
    // 1, then advances row.
    auto line = [&](const QString &label, std::initializer_list<const char *> names) {
        form->addWidget(new QLabel(label, this), row, 0);
        auto *h = new QHBoxLayout;
        for (const char *n : names)
            h->addWidget(f.value(QLatin1String(n)));
        form->addLayout(h, row, 1);
        ++row;
    };
    line(QStringLiteral("Ügyfélszám"), {"Text_Id"});
    line(QStringLiteral("Név"), {"Text_Name", "Text_Name2"});
    line(QStringLiteral("Cím"), {"Text_Irsz", "Text_City", "Text_Street", "Text_Hsz"});
    // The postcode is fixed to four digits. The house number is sized for 13 digits and capped at
    // that width, so the address row cannot stretch it.
    fixLineEdit(f.value(QStringLiteral("Text_Irsz")), CharKind::Digits, 4);
    fitLineEdit(f.value(QStringLiteral("Text_Hsz")), CharKind::Digits, 13);
    f.value(QStringLiteral("Text_Hsz"))->setMaximumWidth(
        f.value(QStringLiteral("Text_Hsz"))->minimumWidth());
    line(QStringLiteral("Típus"), {"Text_Tipus"});
    line(QStringLiteral("Fizetési mód"), {"Text_Fizmod"});
    line(QStringLiteral("Anyja neve, születési helye, ideje"),
         {"Text_Anyanev", "Text_Szulhely", "Text_Szulido"});
    line(QStringLiteral("Szem. ig. sz., adószám, cégjegyzék sz."),
         {"Text_Szigszam", "Text_Adoszam", "Text_Cegszam"});
    line(QStringLiteral("Bankszámla száma, bank neve"), {"Text_Bankszla", "Text_Bank"});
    fitLineEdit(f.value(QStringLiteral("Text_Bankszla")), CharKind::Digits, 24);
    line(QStringLiteral("Nyitó összeg, szerződéskötés dátuma"), {"Text_NyitoFT", "Text_Szerzdat"});

    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(new QLabel(QStringLiteral("Fiz.Sátusz:"), this));
    fizStatus_ = new QLabel(this);
    fizStatus_->setObjectName(QStringLiteral("Label_FizStatus"));
    fizStatus_->setStyleSheet(QStringLiteral("color: rgb(0,140,0); font-weight: bold;"));
    statusRow->addWidget(fizStatus_);
    statusRow->addSpacing(30);
    auto *idsCaption = new QLabel(QStringLiteral("Befiz. azonosító"), this);
    statusRow->addWidget(idsCaption);
    payerId_ = new QLabel(this);
    payerId_->setObjectName(QStringLiteral("Label_Ids"));
    payerId_->setToolTip(QStringLiteral("Ellenőrző kóddal ellátott befizető azonosító"));
    QFont big = payerId_->font();
    big.setPointSize(16);
    big.setBold(true);
    payerId_->setFont(big);
    payerId_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusRow->addWidget(payerId_);
    statusRow->addStretch();
    // The status row spans both columns; the stretch on the row below keeps the form at the top.
    form->addLayout(statusRow, row++, 0, 1, 2);
    form->setRowStretch(row, 1);

    // Phone book.
    auto *right = new QVBoxLayout;
    outer->addLayout(right, 3);
    phones_ = new QTableWidget(0, 6, this);
    phones_->setObjectName(QStringLiteral("Grid_PhoneBook"));
    phones_->setHorizontalHeaderLabels({QStringLiteral("#id"), QStringLiteral("Telefon./Email"),
                                        QStringLiteral("Név"), QStringLiteral("Dátum"),
                                        QStringLiteral("Megj"),
                                        QStringLiteral("Teljes telefonszám")});
    // Column 0 keeps the entry id hidden. In widths, columns 2 and 4 get 0 because they are fitted
    // right after the loop with their own character kinds: 11 text characters for the name and 6
    // capitals for the note.
    phones_->setColumnWidth(0, 0);
    phones_->setColumnHidden(0, true);
    // "  30/123-4567", a foreign number as stored, the date, "+36301234567".
    // "  30/123-4567", the own line's marker or the contact's name, the date with its points,
    // the line's package ("SOLO"), "+36301234567".
    const int widths[] = {0, 13, 0, 10, 0, 12};
    for (int c = 1; c < 6; ++c) {
        phones_->setColumnWidth(c, 0);
        fitColumn(phones_, c, widths[c]);
    }
    fitColumn(phones_, 2, 11, CharKind::Text);
    fitColumn(phones_, 4, 6, CharKind::Capitals);
    phones_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    phones_->setSelectionBehavior(QAbstractItemView::SelectRows);
    phones_->setSelectionMode(QAbstractItemView::SingleSelection);
    phones_->verticalHeader()->hide();
    phones_->verticalHeader()->setDefaultSectionSize(20);
    right->addWidget(phones_);
    // Selecting a row fills the entry fields through ONCHANGE_PHONEGRID.
    connect(phones_, &QTableWidget::itemSelectionChanged, this,
            &DeskSheetTab::ONCHANGE_PHONEGRID);

    auto *entry = new QHBoxLayout;
    // The codes and the number as wide as their limits (and their hints).
    auto mk = [this](const char *name, int max, bool fixed, const QString &tip) {
        // Each entry field is limited to max characters and shows its hint while empty; the fixed
        // ones are sized for digits by fixLineEdit.
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(max);
        e->setPlaceholderText(tip);
        if (fixed)
            fixLineEdit(e, CharKind::Digits);
        return e;
    };
    entry->addWidget(new QLabel(QStringLiteral("+"), this));
    country_ = mk("phoneCountry", 2, true, QStringLiteral("36"));
    area_ = mk("phoneArea", 2, true, QStringLiteral("körz."));
    number_ = mk("phoneNumber", 15, true, QStringLiteral("szám"));
    name_ = mk("phoneName", 50, false, QStringLiteral("név"));
    for (QLineEdit *e : {country_, area_, number_, name_})
        entry->addWidget(e);
    right->addLayout(entry);
    auto *buttons = new QHBoxLayout;
    insert_ = new QPushButton(QStringLiteral("Új telefon"), this);
    insert_->setObjectName(QStringLiteral("Button_InsertPhone"));
    save_ = new QPushButton(QStringLiteral("Ment"), this);
    save_->setObjectName(QStringLiteral("Button_SavePhone"));
    delete_ = new QPushButton(QStringLiteral("Töröl"), this);
    delete_->setObjectName(QStringLiteral("Button_DeletePhone"));
    buttons->addWidget(insert_);
    buttons->addWidget(save_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    right->addLayout(buttons);
    connect(insert_, &QPushButton::clicked, this, &DeskSheetTab::ONCLICK_INSERTPHONE);
    connect(save_, &QPushButton::clicked, this, &DeskSheetTab::ONCLICK_SAVEPHONENUMBER);
    connect(delete_, &QPushButton::clicked, this, &DeskSheetTab::ONCLICK_DELETEPHONENUMBER);
    // The entry row and the save and delete buttons stay hidden until a contact row is selected or
    // insert is pressed.
    showEntry(false);
}

QLineEdit *DeskSheetTab::field(const char *name)
{
    // Finds the edit by object name among the tab's children; every name in kFieldNames is created
    // in the constructor.
    return findChild<QLineEdit *>(QLatin1String(name));
}

void DeskSheetTab::setPayerId(const QString &payerId) { payerId_->setText(payerId); }

void DeskSheetTab::showEntry(bool visible)
{
    // The insert button is left out because its visibility is the insert-mode flag and is handled
    // on its own.
    for (QWidget *w : std::initializer_list<QWidget *>{country_, area_, number_, name_, save_,
                                                      delete_})
        w->setVisible(visible);
}

bool DeskSheetTab::ADATLAP_FILL()
{
    // With no data, the sheet is left unchanged and false is returned.
    std::optional<desk::SheetData> d = desk::ADATLAP_FILL(ctx_);
    if (!d)
        return false;
    const desk::SubscriberForm &s = d->sub;
    const QStringList values{s.id,          s.name,        s.name2,      d->irsz,
                             d->city,       d->street,     d->hsz,       s.tipus,
                             s.fizmod,      s.anyanev,     s.szulhely,   dateText(s.szulido),
                             s.szigszam,    s.adoszam,     s.cegszam,    s.bankszla,
                             s.bankText,    d->found ? groupedNumber(s.nyitoft).trimmed() : QString(),
                             dateText(s.szerzdat)};
    int i = 0;
    // values.value gives "" past the end of the list, so any field without a value is cleared.
    for (const char *n : kFieldNames)
        field(n)->setText(values.value(i++));
    fizStatus_->setText(s.fizStatus);

    // The phone book is read only for a found subscriber. rows_ must stay index-aligned with the
    // grid, because ONCHANGE_PHONEGRID, save and delete read rows_ by the grid's current row.
    rows_ = d->found ? desk::phoneBook(ctx_, s.id) : QList<desk::PhoneBookRow>();
    {
        // Signals are blocked so that clearing and refilling do not run ONCHANGE_PHONEGRID while
        // the rows are half-built.
        QSignalBlocker block(phones_);
        phones_->clearContents();
        phones_->setRowCount(int(rows_.size()));
        const QColor green(220, 255, 220);
        for (int r = 0; r < rows_.size(); ++r) {
            const desk::PhoneBookRow &p = rows_.at(r);
            const QStringList cells{p.id, p.display, p.name, p.date, p.note, p.full};
            for (int c = 0; c < cells.size(); ++c) {
                auto *item = new QTableWidgetItem(cells.at(c));
                // The first four columns are green for the subscriber's own lines and white for
                // contacts.
                if (c < 4)
                    item->setBackground(p.ownLine ? green : QColor(Qt::white));
                phones_->setItem(r, c, item);
            }
        }
    }
    // Any pending insert mode ends on reload. Selecting row 0 happens after the blocker is gone,
    // so ONCHANGE_PHONEGRID runs and shows the entry only for a contact row.
    insert_->show();
    if (!rows_.isEmpty())
        phones_->selectRow(0);
    else
        showEntry(false);
    return true;
}

void DeskSheetTab::clearSheet()
{
    for (const char *n : kFieldNames)
        field(n)->clear();
    fizStatus_->clear();
    payerId_->clear();
    rows_.clear();
    {
        QSignalBlocker block(phones_);
        phones_->clearContents();
        phones_->setRowCount(0);
    }
    showEntry(false);
}

void DeskSheetTab::ONCHANGE_PHONEGRID()
{
    const int r = phones_->currentRow();
    // With no current or selected row, or a row past rows_, the entry fields keep their previous
    // text.
    if (r < 0 || r >= rows_.size() || phones_->selectedItems().isEmpty())
        return;
    const desk::PhoneBookRow &p = rows_.at(r);
    // The stored full number is split by desk::splitPhone into the three number fields; the name
    // comes from the row itself.
    const desk::PhoneParts parts = desk::splitPhone(p.full);
    country_->setText(parts.country);
    area_->setText(parts.area);
    number_->setText(parts.number);
    name_->setText(p.name);
    // Own lines belong to the telephone windows; only contact numbers are edited here.
    showEntry(!p.ownLine);
    // Picking a row ends any insert mode.
    insert_->show();
}

void DeskSheetTab::ONCLICK_INSERTPHONE()
{
    for (QLineEdit *e : {country_, area_, number_, name_})
        e->clear();
    insert_->hide(); // marks insert mode
    showEntry(true);
    // A new number starts with country code 36, and the cursor goes to the area code.
    country_->setText(QStringLiteral("36"));
    area_->setFocus();
}

void DeskSheetTab::ONCLICK_SAVEPHONENUMBER()
{
    QString id;
    // In insert mode id stays empty, which savePhoneBookEntry receives for a new entry. Otherwise
    // the selected contact's id is needed, and with no row or an own line the method returns
    // without saving.
    const bool inserting = insert_->isHidden();
    if (!inserting) {
        const int r = phones_->currentRow();
        if (r >= 0 && r < rows_.size() && !rows_.at(r).ownLine)
            id = rows_.at(r).id;
        if (id.isEmpty())
            return;
    }
    // On a failed save the entry keeps its text and mode; on success insert mode ends and the
    // whole sheet is reloaded.
    if (!desk::savePhoneBookEntry(ctx_, ctx_.st.AKTPARTID, id, country_->text(), area_->text(),
                                  number_->text(), name_->text()))
        return;
    insert_->show();
    ADATLAP_FILL();
}

void DeskSheetTab::ONCLICK_DELETEPHONENUMBER()
{
    QString id;
    const int r = phones_->currentRow();
    // An id is taken only from a selected contact row outside insert mode, yet
    // deletePhoneBookEntry is called in every case, with an empty id otherwise. The reload
    // afterwards also drops any unsaved insert.
    if (!insert_->isHidden() && r >= 0 && r < rows_.size() && !rows_.at(r).ownLine &&
        !phones_->selectedItems().isEmpty())
        id = rows_.at(r).id;
    desk::deletePhoneBookEntry(ctx_, id);
    insert_->show();
    ADATLAP_FILL();
}

} // namespace ktv::ui
