/*
 * Edits one service location in a modal dialog. Name, house number and pole number are typed. Town
 * and street are read-only fields filled through pickers, and each keeps its record id in the
 * tooltip and its display text in the field. save hands values() and the id to HELYMENT and closes
 * only on success. HELYFEL checks mayEditLocation, opens the form with either the prefill for "UJ"
 * or the stored location, and refreshes the caller's tree after an accepted dialog; HELYTOROL
 * deletes and refreshes in the same way.
 */
#include "ui/masterdata/location_window.h"

#include "ui/masterdata/pickers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

using namespace ktv::masterdata;

WHely::WHely(Context &ctx, const QString &id, const LocationForm &v, QWidget *parent)
    : QDialog(parent), ctx_(ctx), id_(id.trimmed())
{
    setObjectName(QStringLiteral("WHely"));
    setWindowTitle(QStringLiteral("Szolgáltatási helyek"));
    setModal(true);
    resize(520, 260);
    // A maxLength of 0 keeps the line edit's default limit; read-only is used for town and street,
    // which change only through their pickers.
    auto line = [this](const char *name, int maxLength, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        e->setReadOnly(readOnly);
        return e;
    };
    name_ = line("T_Name", 100, false);
    town_ = line("T_Varos", 0, true);
    street_ = line("T_Utca", 0, true);
    hsz_ = line("T_Hsz", 10, false);
    pole_ = line("T_Oszlop", 14, false);
    auto button = [this](const char *name, const QString &text, void (WHely::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Név:"), name_);
    auto *townRow = new QHBoxLayout;
    townRow->addWidget(town_);
    townRow->addWidget(button("ButtonTelepulesek", QStringLiteral("Települések"), &WHely::chooseTown));
    form->addRow(QStringLiteral("Település"), townRow);
    auto *streetRow = new QHBoxLayout;
    streetRow->addWidget(street_);
    streetRow->addWidget(button("ButtonUtcak", QStringLiteral("Utcák"), &WHely::chooseStreet));
    form->addRow(QStringLiteral("Utca"), streetRow);
    form->addRow(QStringLiteral("Házszám"), hsz_);
    form->addRow(QStringLiteral("Helyr/Oszl szám"), pole_);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button("ButtonMentem", QStringLiteral("Mentem"), &WHely::save));
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("ButtonMegsem"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);

    // id_ was trimmed in the initialiser, so " UJ " also shows as a new entry.
    auto *status = new QLabel(id_ == QLatin1String("UJ") ? QStringLiteral("Új felvitel")
                                                         : QStringLiteral("Módosítás"),
                              this);
    status->setObjectName(QStringLiteral("StatusText"));

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    lay->addWidget(status);

    name_->setText(v.name);
    town_->setText(v.townText);
    // The tooltip carries the id that values() reads back, so the text and the id change together.
    town_->setToolTip(v.townId);
    street_->setText(v.streetText);
    street_->setToolTip(v.streetId);
    hsz_->setText(v.hsz);
    pole_->setText(v.oszlop);
}

LocationForm WHely::values() const
{
    LocationForm f;
    f.name = name_->text();
    f.townId = town_->toolTip();
    f.townText = town_->text();
    f.streetId = street_->toolTip();
    f.streetText = street_->text();
    f.hsz = hsz_->text();
    f.oszlop = pole_->text();
    return f;
}

void WHely::chooseTown()
{
    if (auto t = pickTown(ctx_, this)) {
        // A cancelled pick leaves the previous town in place.
        town_->setText(townText(t->postcode, t->name));
        town_->setToolTip(t->id);
    }
}

void WHely::chooseStreet()
{
    if (auto s = pickStreet(ctx_, this)) {
        // Falls back to the short name when the full name is empty.
        street_->setText(s->fullName.isEmpty() ? s->name : s->fullName);
        street_->setToolTip(s->id);
    }
}

void WHely::save()
{
    if (HELYMENT(ctx_, id_, values()))
        accept();
}

void HELYFEL(Context &ctx, const QString &id, const QStringList &prefill, QWidget *parent,
             const std::function<void()> &refreshTree)
{
    // The prefill is parsed even when editing, because mayEditLocation judges from these values.
    const LocationForm given = locationPrefill(prefill);
    if (!mayEditLocation(ctx, given))
        return;
    // Compared after trimming, and the normalised "UJ" is passed on, so the form and HELYMENT see
    // the same marker.
    const bool isNew = id.trimmed() == QLatin1String("UJ");
    WHely w(ctx, isNew ? QStringLiteral("UJ") : id, isNew ? given : loadLocation(ctx, id), parent);
    // The tree is refreshed only after a save and only when a callback was given.
    if (w.exec() == QDialog::Accepted && refreshTree)
        refreshTree();
}

void HELYTOROL(Context &ctx, const QString &treeLine, const std::function<void()> &refreshTree)
{
    // Qualified so the call reaches the masterdata deletion rather than this wrapper of the same
    // name.
    if (masterdata::HELYTOROL(ctx, treeLine) && refreshTree)
        refreshTree();
}

} // namespace ktv::ui
