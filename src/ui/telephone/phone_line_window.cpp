/*
 * Builds and runs the modal three-tab dialog for one telephone line: limits and activation, the
 * exchange's value-added services with the forwarding number, and the number record itself. The
 * constructor builds the tabs and wires their buttons to the slot methods. It then either presets
 * a new line or locks the number fields and loads an existing one. Each slot passes form values to
 * the telephone layer and, when that layer reports success, reloads the line through loadLine so
 * the widgets mirror the stored record. lineId_, services_ and vat_ carry state between the calls,
 * and done keeps the dialog open while ONCLOSEWINDOW names a limit field.
 */
#include "ui/telephone/phone_line_window.h"

#include "telephone/phone_activation.h"
#include "telephone/phone_limits.h"
#include "ui/core/date_field.h"
#include "ui/core/dialog_buttons.h"
#include "ui/masterdata/pickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {

// A date of the line that may be empty.
DateField *optionalDate(Dialogs &dialogs, QWidget *parent, const char *name) {
    // DateField::Empty::Allowed lets the field hold no date; the installed, settled and removed
    // dates of a line are all built this way.
    return new DateField(dialogs, parent, QLatin1String(name), DateField::Empty::Allowed);
}

// Named line edit; readOnly true is used for the display-only Id, number and VAT fields of the
// limit tab.
QLineEdit *line(QWidget *parent, const char *name, bool readOnly) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

} // namespace

// Picker used for the "Listából választok" button unless the caller supplies another one; it
// simply forwards to pickPhoneNumber.
NumberPicker defaultNumberPicker() {
    return [](Context &ctx, QWidget *parent) { return pickPhoneNumber(ctx, parent); };
}

// vat_ is set in the initialiser list, before the tabs are built, because buildLimitTab shows it
// in the VAT field and the presets and loadLine derive gross limits from it.
WInterfesz::WInterfesz(Context &ctx, const telephone::LineWindowData &data, NumberPicker picker,
                       QWidget *parent)
    : QDialog(parent), ctx_(ctx), picker_(std::move(picker)), vat_(data.vat) {
    setObjectName(QStringLiteral("WInterfesz"));
    setWindowTitle(QStringLiteral("Telefonszámok + Interfész módosítás"));
    setModal(true);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("TabInterfesz"));

    // The tab order fixes the indices used elsewhere: index 0 is shown after a save and by done,
    // and index 2 is opened for a new line.
    tabs_->addTab(buildLimitTab(), QStringLiteral("Limit kezelés"));
    tabs_->addTab(buildServicesTab(), QStringLiteral("Interfész"));
    tabs_->addTab(buildNumberTab(data.locations), QStringLiteral("Szám kezelés"));

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(tabs_);
    resize(720, 460);

    // The connections come after all three tabs exist, since every button they name is created
    // inside the build methods.
    connect(limitButton_, &QPushButton::clicked, this, &WInterfesz::LIMITVALT);
    connect(activate_, &QPushButton::clicked, this, &WInterfesz::TELAKTIVAL);
    connect(deactivate_, &QPushButton::clicked, this, &WInterfesz::DEAKTIVAL);
    connect(change_, &QPushButton::clicked, this, &WInterfesz::VASKODVALT);
    // Forwarding is re-evaluated on every edit and on Enter, so services 12 to 14 track whether a
    // target number is typed.
    connect(forward_, &QLineEdit::textChanged, this, &WInterfesz::ATIRANYIT);
    connect(forward_, &QLineEdit::returnPressed, this, &WInterfesz::ATIRANYIT);
    connect(save_, &QPushButton::clicked, this, &WInterfesz::TELMENT);
    connect(fromList_, &QPushButton::clicked, this, &WInterfesz::pickNumber);
    connect(newNumber_, &QPushButton::clicked, this, &WInterfesz::AUTOTELSZAM);
    connect(newPassword_, &QPushButton::clicked, this,
            [this] { password_->setText(telephone::newLinePassword()); });

    if (data.isNew) {
        // Both limit fields start at the same gross default, which defaultGrossLimit derives from
        // vat_.
        const QString preset = QString::number(telephone::defaultGrossLimit(vat_));
        hot_->setText(preset);
        fix_->setText(preset);
        installed_->setDate(QDate::currentDate());
        // Nothing to change at the exchange before the number is saved.
        showSwitchButtons(false);
        // Limit change and activation act on lineId_, which a new line does not have until it is
        // saved; loadLine enables them again.
        activate_->setEnabled(false);
        limitButton_->setEnabled(false);
        // Run once so that services 12 to 14 start disabled while the forwarding field is still
        // empty.
        ATIRANYIT();
        tabs_->setCurrentIndex(2);
    } else {
        // An existing line keeps its location, number, install date and password fixed. If loading
        // fails, the fields stay empty and lineId_ stays unset.
        lockNumber(true);
        loadLine(data.lineId);
    }
}

// "Limit kezelés": the line's limits and VAT, limit change, activation and deactivation.
QWidget *WInterfesz::buildLimitTab() {
    auto *limitTab = new QWidget(tabs_);
    auto *frame = new QGroupBox(QStringLiteral("Telefon adatok"), limitTab);
    auto *form = new QFormLayout(frame);
    idText_ = line(frame, "Text_TelefonId", true);
    numberText_ = line(frame, "Text_Telefonszam", true);
    limitStatus_ = new QLabel(QStringLiteral("-"), frame);
    limitStatus_->setObjectName(QStringLiteral("Label_LimitStatusz"));
    limitAmount_ = new QLabel(QStringLiteral("-"), frame);
    limitAmount_->setObjectName(QStringLiteral("Label_LimitaltForgalom"));
    // The money fields accept at most six digits and nothing else, so toLongLong never meets a
    // sign or separator; an empty field converts to 0.
    auto money = [frame](const char *name) {
        auto *e = line(frame, name, false);
        e->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), e));
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
        return e;
    };
    hot_ = money("inputHotLimit");
    fix_ = money("inputFixLimit");
    vatText_ = line(frame, "Text_Afa", true);
    vatText_->setMaximumWidth(60);
    vatText_->setText(QString::number(vat_));
    idText_->setMaximumWidth(120);
    numberText_->setMaximumWidth(120);
    auto *vatRow = new QHBoxLayout;
    vatRow->addWidget(vatText_);
    auto *vatNote = new QLabel(QStringLiteral("ÁFA% a ktv.ini -ben állítható"), frame);
    vatRow->addWidget(vatNote);
    vatRow->addStretch();
    form->addRow(QStringLiteral("Telefon Id:"), idText_);
    form->addRow(QStringLiteral("Telefonszám:"), numberText_);
    form->addRow(QStringLiteral("Limit státusz:"), limitStatus_);
    form->addRow(QStringLiteral("Jelenlegi limitált forgalom:"), limitAmount_);
    form->addRow(QStringLiteral("Bruttó eseti limit:"), hot_);
    form->addRow(QStringLiteral("Bruttó FIX limit:"), fix_);
    form->addRow(QStringLiteral("AFA %:"), vatRow);
    limitButton_ =
        namedButton(limitTab, QStringLiteral("Limit módosítás"), "Button_LimitModositas");
    activate_ =
        namedButton(limitTab, QStringLiteral("Telefon aktiválás"), "Button_TelefonAktivalas");
    deactivate_ =
        namedButton(limitTab, QStringLiteral("Telefonszám deaktiválása"), "Button_Deaktivalas");
    deactivate_->setToolTip(QStringLiteral("Deaktiválja a telefonszámot !"));
    auto *limitButtons = new QHBoxLayout;
    limitButtons->addWidget(limitButton_);
    limitButtons->addStretch();
    limitButtons->addWidget(activate_);
    limitButtons->addWidget(deactivate_);
    auto *limitLayout = new QVBoxLayout(limitTab);
    limitLayout->addWidget(frame);
    limitLayout->addStretch();
    limitLayout->addLayout(limitButtons);
    return limitTab;
}

// "Interfész": the value-added services of the exchange and the forwarding number.
QWidget *WInterfesz::buildServicesTab() {
    auto *vasTab = new QWidget(tabs_);
    auto *vasFrame = new QGroupBox(QStringLiteral("VAS kódok"), vasTab);
    auto *vasGrid = new QGridLayout(vasFrame);
    // Services are laid out in columns of nine: n 1 to 9 fill column 0, and n 10 starts column 1
    // at row 0. vas_[n - 1] holds service n, an indexing that loadLine, VASKODVALT and ATIRANYIT
    // rely on.
    for (int n = 1; n <= telephone::kServiceCount; ++n) {
        auto *c = new QCheckBox(telephone::serviceCaption(n), vasFrame);
        c->setObjectName(QStringLiteral("CheckBox_Vas%1").arg(n));
        vasGrid->addWidget(c, (n - 1) % 9, (n - 1) / 9);
        vas_ << c;
    }
    forward_ = line(vasTab, "Text_Atiranyit", false);
    forward_->setMaxLength(20);
    change_ = namedButton(vasTab, QStringLiteral("Változtat"), "Button_Valtoztat");
    auto *closeButton = namedButton(vasTab, QStringLiteral("Bezár"), "Button_Bezar");
    auto *fwdRow = new QHBoxLayout;
    fwdRow->addWidget(new QLabel(QStringLiteral("Átirányítás telefonszáma:"), vasTab));
    fwdRow->addWidget(forward_);
    fwdRow->addStretch();
    auto *vasButtons = new QHBoxLayout;
    vasButtons->addStretch();
    vasButtons->addWidget(change_);
    vasButtons->addWidget(closeButton);
    auto *vasLayout = new QVBoxLayout(vasTab);
    vasLayout->addWidget(vasFrame);
    vasLayout->addLayout(fwdRow);
    vasLayout->addStretch();
    vasLayout->addLayout(vasButtons);
    // Bezár rejects the dialog, and reject still passes through the overridden done and its limit
    // check.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    return vasTab;
}

// "Szám kezelés": location, number, password, dates and the directory flag of the line.
QWidget *WInterfesz::buildNumberTab(const ServiceLocations &locations) {
    auto *numberTab = new QWidget(tabs_);
    location_ = new QComboBox(numberTab);
    location_->setObjectName(QStringLiteral("Combo_Cim"));
    location_->setMinimumWidth(360);
    // Item i shows addresses[i] and carries ids[i] as its data, so addresses needs at least as
    // many entries as ids. This data is what numberForm, AUTOTELSZAM and loadLine's findData read.
    for (int i = 0; i < locations.ids.size(); ++i)
        location_->addItem(locations.addresses.at(i), locations.ids.at(i));
    // No location is preselected, so a new line starts with no choice; currentData is then an
    // invalid QVariant, whose toString is empty.
    location_->setCurrentIndex(-1);
    telszam_ = line(numberTab, "Text_Telszam", false);
    telszam_->setMaxLength(9);
    telszam_->setMaximumWidth(120);
    // The validator allows digits only, up to nine, matching the maximum length set above.
    telszam_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), telszam_));
    telszam_->setToolTip(QStringLiteral("Telefonszám körzetszámmal együtt, max 9 hosszan !"));
    fromList_ =
        namedButton(numberTab, QStringLiteral("Listából választok"), "Button_ListabolValasztok");
    newNumber_ = namedButton(numberTab, QStringLiteral("Új számot kérek"), "Button_UjSzamotKerek");
    password_ = line(numberTab, "Text_Jelszo", false);
    password_->setMaxLength(30);
    password_->setMaximumWidth(120);
    newPassword_ =
        namedButton(numberTab, QStringLiteral("<< Jelszó generálás"), "Button_JelszoGeneralas");
    installed_ = optionalDate(ctx_.dialogs(), numberTab, "Date_Beszerelve");
    settled_ = optionalDate(ctx_.dialogs(), numberTab, "Date_Elszamolva");
    removed_ = optionalDate(ctx_.dialogs(), numberTab, "Date_Kiszerelve");
    removed_->setStyleSheet(QStringLiteral("color: red;"));
    directory_ = new QCheckBox(QStringLiteral("Telefonkönyvbe"), numberTab);
    directory_->setObjectName(QStringLiteral("Check_Telefonkonyv"));
    save_ = namedButton(numberTab, QStringLiteral("Mentem"), "Button_Mentem");
    auto *cancel = namedButton(numberTab, QStringLiteral("Mégsem"), "Button_Megsem");
    auto *numberGrid = new QGridLayout;
    int r = 0;
    numberGrid->addWidget(new QLabel(QStringLiteral("Cím"), numberTab), r, 0);
    numberGrid->addWidget(location_, r++, 1, 1, 3);
    numberGrid->addWidget(new QLabel(QStringLiteral("Telefonszám"), numberTab), r, 0);
    numberGrid->addWidget(telszam_, r, 1);
    numberGrid->addWidget(fromList_, r, 2);
    numberGrid->addWidget(newNumber_, r++, 3);
    numberGrid->addWidget(new QLabel(QStringLiteral("Jelszó:"), numberTab), r, 0);
    numberGrid->addWidget(password_, r, 1);
    numberGrid->addWidget(newPassword_, r++, 2);
    numberGrid->addWidget(new QLabel(QStringLiteral("Beszerelve"), numberTab), r, 0);
    numberGrid->addWidget(installed_, r, 1);
    numberGrid->addWidget(directory_, r++, 2);
    numberGrid->addWidget(new QLabel(QStringLiteral("Elszamolva"), numberTab), r, 0);
    numberGrid->addWidget(settled_, r++, 1);
    auto *removedLabel = new QLabel(QStringLiteral("Kiszerelve"), numberTab);
    removedLabel->setStyleSheet(QStringLiteral("color: red;"));
    numberGrid->addWidget(removedLabel, r, 0);
    numberGrid->addWidget(removed_, r++, 1);
    numberGrid->setColumnStretch(4, 1);
    auto *note =
        new QLabel(QStringLiteral("A LIMIT alapértelmezetten 5000+ÁFA összegre lesz beálíltva. "
                                  "Mentés gomb megnyomása után átvált a Limit kezelés lapfülre és "
                                  "ott lehet más értéket beállítani a mentés után."),
                   numberTab);
    note->setObjectName(QStringLiteral("Label_LimitMegjegyzes"));
    note->setWordWrap(true);
    auto *numberButtons = new QHBoxLayout;
    numberButtons->addStretch();
    numberButtons->addWidget(save_);
    numberButtons->addWidget(cancel);
    auto *numberLayout = new QVBoxLayout(numberTab);
    numberLayout->addLayout(numberGrid);
    numberLayout->addWidget(note);
    numberLayout->addStretch();
    numberLayout->addLayout(numberButtons);
    // Mégsem, like Bezár, closes through reject and therefore through done.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return numberTab;
}

// While locked, the password stays visible but read-only, and the location, number, install date
// and three number and password buttons are disabled. The settled and removed dates and the
// directory flag remain editable.
void WInterfesz::lockNumber(bool locked) {
    password_->setReadOnly(locked);
    for (QWidget *w : {static_cast<QWidget *>(location_), static_cast<QWidget *>(telszam_),
                       static_cast<QWidget *>(installed_), static_cast<QWidget *>(fromList_),
                       static_cast<QWidget *>(newNumber_), static_cast<QWidget *>(newPassword_)})
        w->setEnabled(!locked);
}

// Exactly one of activate and deactivate is visible; the service change button appears only
// together with deactivate, that is, on an active line.
void WInterfesz::showSwitchButtons(bool active) {
    activate_->setVisible(!active);
    deactivate_->setVisible(active);
    change_->setVisible(active);
}

// Returns false without touching any widget when TELFELSETUP finds no line. The stored limits pass
// through grossLimit with vat_ before being shown in the gross-labelled fields.
bool WInterfesz::loadLine(const QString &id) {
    const std::optional<telephone::PhoneLine> l = telephone::TELFELSETUP(ctx_, id);
    if (!l) return false;
    lineId_ = l->id;
    idText_->setText(l->id);
    numberText_->setText(l->telszam);
    // An empty limit status, or an unset limit amount on the next line, is displayed as "-".
    limitStatus_->setText(l->limitstatus.isEmpty() ? QStringLiteral("-") : l->limitstatus);
    limitAmount_->setText(l->limitosszegSet
                              ? QString::number(telephone::grossLimit(l->limitosszeg, vat_)) +
                                    QStringLiteral(" Ft")
                              : QStringLiteral("-"));
    hot_->setText(QString::number(telephone::grossLimit(l->ftlimit, vat_)));
    fix_->setText(QString::number(telephone::grossLimit(l->ftlimitFix, vat_)));
    for (int n = 1; n <= telephone::kServiceCount; ++n)
        vas_[n - 1]->setChecked(l->service(n));
    forward_->setText(l->atiranyit);
    // services_ keeps the service state read at load time; VASKODVALT later passes it to the
    // telephone layer together with the ticked boxes.
    services_ = telephone::serviceState(*l);
    // findData returns -1 when the stored location is not among the listed ones, which leaves no
    // location selected.
    location_->setCurrentIndex(location_->findData(l->locationId));
    telszam_->setText(l->telszam);
    password_->setText(l->jelszo);
    installed_->setDate(l->beszerelve);
    settled_->setDate(l->elszamolva);
    removed_->setDate(l->kiszerelve);
    directory_->setChecked(l->telkonyv);
    // These are enabled here because the constructor disabled them for a new line, and loadLine is
    // what turns a saved line into a loaded one.
    limitButton_->setEnabled(true);
    activate_->setEnabled(true);
    showSwitchButtons(l->active());
    // Called explicitly because setText emits textChanged only when the text actually differs from
    // what the field held.
    ATIRANYIT();
    return true;
}

// Collects the number tab together with both gross limits; an empty limit field contributes 0.
telephone::NumberTabForm WInterfesz::numberForm() const {
    telephone::NumberTabForm f;
    f.locationId = location_->currentData().toString();
    f.telszam = telszam_->text();
    f.jelszo = password_->text();
    f.beszerelve = installed_->date();
    f.elszamolva = settled_->date();
    f.kiszerelve = removed_->date();
    f.telkonyv = directory_->isChecked();
    f.grossHot = hot_->text().toLongLong();
    f.grossFix = fix_->text().toLongLong();
    return f;
}

void WInterfesz::TELMENT() {
    // The date fields are checked before anything is sent.
    if (!checkDateFields(this)) return;
    const telephone::TelmentResult r = telephone::TELMENT(ctx_, numberForm(), lineId_);
    // On a refused save, the telephone layer names the field to focus (None focuses nothing), and
    // the dialog stays on the number tab.
    if (!r.saved) {
        switch (r.focus) {
        case telephone::NumberField::Location:
            location_->setFocus();
            break;
        case telephone::NumberField::Number:
            telszam_->setFocus();
            break;
        case telephone::NumberField::Password:
            password_->setFocus();
            break;
        case telephone::NumberField::None:
            break;
        }
        return;
    }
    // After a save, the limit tab is shown, the line is reloaded by the id TELMENT returned and
    // the number fields are locked, so a new line becomes an existing one within the same dialog.
    tabs_->setCurrentIndex(0);
    if (loadLine(r.lineId)) lockNumber(true);
}

void WInterfesz::LIMITVALT() {
    // The gross texts are sent as entered; the line is reloaded only when LIMITVALT returns true,
    // which refreshes the status and amount labels.
    if (telephone::LIMITVALT(ctx_, lineId_, hot_->text().toLongLong(), fix_->text().toLongLong()))
        loadLine(lineId_);
}

void WInterfesz::TELAKTIVAL() {
    // Only SwitchOutcome::Done reloads the line and swaps the visible activate and deactivate
    // buttons; any other outcome leaves the widgets unchanged.
    if (telephone::TELAKTIVAL(ctx_, lineId_) == telephone::SwitchOutcome::Done) loadLine(lineId_);
}

void WInterfesz::DEAKTIVAL() {
    if (telephone::DEAKTIVAL(ctx_, lineId_) == telephone::SwitchOutcome::Done) loadLine(lineId_);
}

void WInterfesz::VASKODVALT() {
    // ticked[i] mirrors the box of service i + 1; the array is sized by kServiceCount, the same
    // count of boxes buildServicesTab creates.
    std::array<bool, telephone::kServiceCount> ticked{};
    for (int i = 0; i < telephone::kServiceCount; ++i)
        ticked[size_t(i)] = vas_[i]->isChecked();
    telephone::VASKODVALT(ctx_, services_, ticked, forward_->text());
}

void WInterfesz::ATIRANYIT() {
    // Services 12, 13 and 14 (vas_ indices 11 to 13) are enabled only while the forwarding number
    // has non-blank text, so whitespace alone counts as empty. Disabling a box does not clear its
    // tick.
    const bool target = !forward_->text().trimmed().isEmpty();
    for (int n = 12; n <= 14; ++n)
        vas_[n - 1]->setEnabled(target);
}

void WInterfesz::AUTOTELSZAM() {
    const QString n = telephone::AUTOTELSZAM(ctx_, location_->currentData().toString());
    // An empty result leaves the typed number as it was.
    if (!n.isEmpty()) telszam_->setText(n);
}

void WInterfesz::pickNumber() {
    // Without a picker the button does nothing. No value or a blank choice keeps the current
    // number, and a chosen number is stored trimmed.
    if (!picker_) return;
    if (const std::optional<QString> n = picker_(ctx_, this); n && !n->trimmed().isEmpty())
        telszam_->setText(n->trimmed());
}

void WInterfesz::done(int r) {
    // Every close through accept or reject lands here. When ONCLOSEWINDOW names a limit field, the
    // limit tab is shown with that field focused and the dialog stays open; only LimitField::None
    // lets QDialog::done close it.
    switch (telephone::ONCLOSEWINDOW(ctx_, hot_->text().toLongLong(), fix_->text().toLongLong())) {
    case telephone::LimitField::Hot:
        tabs_->setCurrentIndex(0);
        hot_->setFocus();
        return;
    case telephone::LimitField::Fix:
        tabs_->setCurrentIndex(0);
        fix_->setFocus();
        return;
    case telephone::LimitField::None:
        break;
    }
    QDialog::done(r);
}

bool TELFEL(Context &ctx, QWidget *parent, const QString &mode, const QString &treeLine,
            bool subscriberSelected, NumberPicker picker) {
    // telephone::TELFEL decides from the mode, tree line and subscriber selection whether a window
    // opens and with which data; when open is false, no dialog is created and false is returned.
    const telephone::LineWindowData data =
        telephone::TELFEL(ctx, mode, treeLine, subscriberSelected);
    if (!data.open) return false;
    // The dialog lives on the stack and exec blocks until it closes, and true is returned whatever
    // the user did inside it.
    WInterfesz w(ctx, data, std::move(picker), parent);
    w.exec();
    return true;
}

} // namespace ktv::ui
