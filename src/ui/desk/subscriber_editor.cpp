/*
 * A modal editor for one subscriber record. The constructor lays out two grid halves inside a
 * scroll area and fills defaults for a new record; ELOFIZETO loads AKTPARTID when editing, runs
 * the dialog, and after a save shows the saved id on the desk. addField places rows into whichever
 * half grid_ points at, counting them in row_, and buildFields moves to the right half midway.
 * Town, street and bank fields carry a numeric id in a dynamic property beside their visible text;
 * form() gathers all fields back into a SubscriberForm, which PARTMENT validates and saves.
 */
#include "ui/desk/subscriber_editor.h"

#include "core/rights.h"
#include "core/text_conv.h"
#include "ui/core/date_field.h"
#include "ui/core/dialog_buttons.h"
#include "ui/core/list_pickers.h"
#include "ui/core/window_size.h"
#include "ui/core/text_width.h"
#include "ui/desk/desk_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {
// The dynamic property name under which setKey stores a field's id.
const char *const kKey = "ktvKey";
} // namespace

SubscriberEditor::SubscriberEditor(Context &ctx, const QString &mode, int right, DeskHooks hooks,
                                   QWidget *parent)
    : QDialog(parent), ctx_(ctx), isNew_(mode == QLatin1String("UJ")), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("WElofiz"));
    setWindowTitle(QStringLiteral("Előfizetők"));
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    // The fields scroll on screens lower than the form; the buttons below always show.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *form = new QWidget(scroll);
    // Two columns of fields (the address, then the rest), so that the form fits a 768 pixels
    // high screen without scrolling.
    auto *columns = new QHBoxLayout(form);
    for (int i = 0; i < 2; ++i) {
        // The gap between the halves is three times the layout spacing, and at least 18 pixels.
        if (i > 0)
            columns->addSpacing(3 * std::max(6, columns->spacing()));
        halves_[i] = new QGridLayout;
        // Column 1 holds the input fields and takes the spare width.
        halves_[i]->setColumnStretch(1, 1);
        columns->addLayout(halves_[i], 1);
    }
    // Fields go into the left half first; buildFields later switches grid_ to the right half.
    grid_ = halves_[0];
    scroll->setWidget(form);
    outer->addWidget(scroll);

    // The order matters. Fields must exist before buildPickerButtons looks up their grid
    // positions, and szerzdat_ must exist before buildButtonRow connects to it.
    buildFields();
    buildPickerButtons();
    outer->addLayout(buildButtonRow());
    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("StatusBar"));
    status_->setSizeGripEnabled(false);
    status_->showMessage(QStringLiteral("     ") +
                         (isNew_ ? QStringLiteral("Új felvitel") : QStringLiteral("Módosítás")));
    outer->addWidget(status_);

    // Only right 1 keeps Mentés visible. With any other right the form can be viewed, but it has
    // no other way to save.
    if (right != 1)
        save_->hide();
    // A new record is prefilled from newSubscriberForm; an edit is filled later by loadCurrent.
    if (isNew_)
        fill(desk::newSubscriberForm(ctx_));
    fitToScreen(form);
    nev_->setFocus();
}

// The fields, one row each, in the order of the record.
void SubscriberEditor::buildFields()
{
    // Kód is read-only, 10 characters.
    kod_ = addField(QStringLiteral("Kód"), "T_Kod", 10, true);
    nev_ = addField(QStringLiteral("Név"), "T_Nev", 40);
    nev_->setToolTip(QStringLiteral("Ügyfél neve 40 hosszan"));
    // An unlabelled second name line of 40 characters.
    nev1_ = addField(QString(), "T_Nev1", 40);
    varos_ = addField(QStringLiteral("Település"), "T_Varos", 40, true);
    kerulet_ = addField(QStringLiteral("Kerület"), "T_Kerulet", 2);
    utca_ = addField(QStringLiteral("Utca"), "T_Utca", 60, true);
    hazszam_ = addField(QStringLiteral("Házszám"), "T_Hazszam", 5);
    // The house number accepts digits only, up to five.
    hazszam_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,5}")), hazszam_));
    ep_ = addField(QStringLiteral("Épület"), "T_Ep", 5);
    lh_ = addField(QStringLiteral("Lépcsőház"), "T_Lh", 4);
    sz_ = addField(QStringLiteral("Szint"), "T_Sz", 3);
    ajto_ = addField(QStringLiteral("Ajtó"), "T_Ajto", 3);
    hrsz_ = addField(QStringLiteral("Hrsz"), "T_Hrsz", 8);
    tipus_ = addField(QStringLiteral("Típus"), "T_Tipus", 30);
    fizmod_ = addField(QStringLiteral("Fiz.mód"), "T_Fizmod", 30, true);
    // A stretching empty row under the last left-half field keeps the fields at the top. Row
    // counting then restarts at 0 in the right half.
    grid_->setRowStretch(row_, 1);
    grid_ = halves_[1];
    row_ = 0;
    kezbesites_ = addField(QStringLiteral("Kézbesítés"), "T_kezbesites", 20, true);
    jellemzo_ = new QLabel(QStringLiteral("Jellemző kézbesítés"), this);
    jellemzo_->setObjectName(QStringLiteral("L_Jellemzo"));
    // addField has already advanced row_, so row_ - 1 puts the label in column 2 of the Kézbesítés
    // row.
    grid_->addWidget(jellemzo_, row_ - 1, 2);
    korlevel_ = addField(QStringLiteral("Körlevél"), "T_Korlevel", 30, true);
    anyanev_ = addField(QStringLiteral("Anyja neve"), "T_Anyanev", 30);
    szulhely_ = addField(QStringLiteral("Születési helye"), "T_Szulhely", 30);
    szulido_ = addDateField(QStringLiteral("Születési idő"), "T_Szulido");
    szigszam_ = addField(QStringLiteral("Szem.ig. száma"), "T_Szigszam", 15);
    adoszam_ = addField(QStringLiteral("Adószám"), "T_Adoszam", 15);
    auto *hint = new QLabel(QStringLiteral("Formátum: 12345678-9-01"), this);
    grid_->addWidget(hint, row_ - 1, 2);
    cegszam_ = addField(QStringLiteral("Cégjegyzék sz."), "T_Cegszam", 15);
    // The record's free-text phone field is kept (and saved unchanged) but not shown: phone
    // numbers are kept on the desk.
    tel_ = new QLineEdit(this);
    tel_->setObjectName(QStringLiteral("T_Tel"));
    tel_->setMaxLength(25);
    tel_->hide();
    auto *phoneNote = new QLabel(QStringLiteral("A telefonszámok kezelése a pulton található."), this);
    grid_->addWidget(phoneNote, row_++, 1, 1, 2);
    email_ = addField(QStringLiteral("Email cím"), "T_Email", 30);
    // Email is lowered only on textEdited, which fires for the clerk's typing and not for setText.
    // The cursor position is restored so typing continues in place.
    connect(email_, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toLower()) {
            const int pos = email_->cursorPosition();
            email_->setText(t.toLower());
            email_->setCursorPosition(pos);
        }
    });
    bankszla_ = addField(QStringLiteral("Számlaszám"), "T_Bankszla", 24);
    // Each of the 24 positions accepts one digit but none is required, and '_' marks the empty
    // ones. form() trims the text it reads back.
    bankszla_->setInputMask(QString(24, QLatin1Char('0')) + QStringLiteral(";_"));
    fitLineEdit(bankszla_, CharKind::Digits, 24);
    bank_ = addField(QStringLiteral("Ugiro besz. bank"), "T_Bank", 30, true);
    nyitoft_ = addField(QStringLiteral("Nyitó összeg"), "T_Nyitoft", 11);
    nyitoft_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?\\d{0,10}|\\d{0,11}")), nyitoft_));
    nyitoft_->setToolTip(QStringLiteral("Túlfizetés(+) Hátralék(-)"));
    nyitoft_->setText(QStringLiteral("0"));
    szerzdat_ = addDateField(QStringLiteral("Szerződéskötés"), "T_Szerzdat");
    // The payment status field takes a single character.
    fizStatus_ = addField(QStringLiteral("Fiz.Státusz (1..5):"), "T_FizStatus", 1);
    grid_->setRowStretch(row_, 1);
}

// The pickers beside their fields.
void SubscriberEditor::buildPickerButtons()
{
    auto *bTowns = namedButton(this, QStringLiteral("Települések"), "B_Telepulesek");
    auto *bStreets = namedButton(this, QStringLiteral("Utcák"), "B_Utcak");
    auto *bType = namedButton(this, QStringLiteral("Típus"), "B_Tipus");
    auto *bPay = namedButton(this, QStringLiteral("Fizetési mód"), "B_Fizmod");
    auto *bDelivery = namedButton(this, QStringLiteral("Kézbesítési mód"), "B_Kezbesites");
    auto *bCircular = namedButton(this, QStringLiteral("Körlevél módok"), "B_Korlevel");
    auto *bBanks = namedButton(this, QStringLiteral("Bankok"), "B_Bankok");
    auto besides = [this](QWidget *field, QWidget *b) {
        // Both halves are searched for the field, and the button goes into column 3 of the field's
        // row. A field in neither half gets no button.
        for (QGridLayout *half : halves_) {
            const int idx = half->indexOf(field);
            if (idx < 0)
                continue;
            int r, c, rs, cs;
            half->getItemPosition(idx, &r, &c, &rs, &cs);
            half->addWidget(b, r, 3);
        }
    };
    besides(varos_, bTowns);
    besides(utca_, bStreets);
    besides(tipus_, bType);
    besides(fizmod_, bPay);
    besides(kezbesites_, bDelivery);
    besides(korlevel_, bCircular);
    besides(bank_, bBanks);
    connect(bTowns, &QPushButton::clicked, this, &SubscriberEditor::SELECTCITY);
    connect(bStreets, &QPushButton::clicked, this, &SubscriberEditor::pickStreet);
    connect(bType, &QPushButton::clicked, this, &SubscriberEditor::chooseType);
    connect(bPay, &QPushButton::clicked, this, &SubscriberEditor::choosePaymentMode);
    connect(bDelivery, &QPushButton::clicked, this, &SubscriberEditor::chooseDelivery);
    connect(bCircular, &QPushButton::clicked, this, &SubscriberEditor::chooseCircular);
    connect(bBanks, &QPushButton::clicked, this, &SubscriberEditor::pickBank);
    // Without a pick hook, the town, street and bank buttons are disabled; their slots return
    // early as well.
    if (!hooks_.pick)
        for (QPushButton *b : {bTowns, bStreets, bBanks})
            b->setEnabled(false);
}

// "Mentés" and "Mégsem" under the fields.
QHBoxLayout *SubscriberEditor::buildButtonRow()
{
    auto *buttons = new QHBoxLayout;
    save_ = namedButton(this, QStringLiteral("Mentés"), "B_Ment");
    auto *cancel = namedButton(this, QStringLiteral("Mégsem"), "B_Megsem");
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel);
    connect(save_, &QPushButton::clicked, this, [this] { PARTMENT(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the contract date moves on to saving.
    connect(szerzdat_, &QLineEdit::returnPressed, save_, [this] { save_->setFocus(); });
    return buttons;
}

// The whole form when the screen is high enough, otherwise as high as the screen.
void SubscriberEditor::fitToScreen(QWidget *form)
{
    // Asks for the form's own size hint plus 40 by 110 pixels. resizeWithinScreen then keeps the
    // window within the screen.
    const QSize want = form->sizeHint() + QSize(40, 110);
    resizeWithinScreen(this, want.width(), want.height());
}

QLineEdit *SubscriberEditor::addField(const QString &label, const char *name, int maxLength,
                                      bool readOnly)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    if (!label.isEmpty()) {
        auto *l = new QLabel(label, this);
        l->setBuddy(e);
        grid_->addWidget(l, row_, 0);
    }
    // A short code (district, building, floor ...) as wide as its limit; the longer fields as
    // wide as their limit at least (the name's 40 characters), all of the column.
    const bool shortCode = !readOnly && maxLength <= 8;
    if (shortCode)
        fixLineEdit(e, CharKind::Digits);
    else if (!readOnly)
        fitLineEdit(e, CharKind::Text, maxLength, 40);
    // Short codes sit at the left of the column; other fields use default alignment and span the
    // column.
    grid_->addWidget(e, row_, 1, shortCode ? Qt::AlignLeft : Qt::Alignment());
    ++row_;
    return e;
}

// A date the subscriber record may leave empty.
DateField *SubscriberEditor::addDateField(const QString &label, const char *name)
{
    // This date may stay empty.
    auto *e = new DateField(ctx_.dialogs(), this, QLatin1String(name), DateField::Empty::Allowed);
    auto *l = new QLabel(label, this);
    l->setBuddy(e);
    grid_->addWidget(l, row_, 0);
    grid_->addWidget(e, row_, 1, Qt::AlignLeft);
    ++row_;
    return e;
}

void SubscriberEditor::setKey(QLineEdit *e, qint64 id, const QString &text)
{
    // The id travels on the widget beside its text. key() returns 0 for a field whose id was never
    // set, because an invalid QVariant converts to 0.
    e->setProperty(kKey, id);
    e->setText(text);
}

qint64 SubscriberEditor::key(const QLineEdit *e) const
{
    return e->property(kKey).toLongLong();
}

void SubscriberEditor::fill(const desk::SubscriberForm &f)
{
    kod_->setText(f.id);
    nev_->setText(f.name);
    nev1_->setText(f.name2);
    setKey(varos_, f.cityId, f.cityText);
    kerulet_->setText(f.kerulet);
    setKey(utca_, f.streetId, f.streetText);
    hazszam_->setText(f.hazszam);
    ep_->setText(f.epulet);
    lh_->setText(f.lepcsohaz);
    sz_->setText(f.szint);
    ajto_->setText(f.ajto);
    hrsz_->setText(f.hrsz);
    tipus_->setText(f.tipus);
    fizmod_->setText(f.fizmod);
    kezbesites_->setText(f.kezbesites);
    korlevel_->setText(f.korlevel);
    anyanev_->setText(f.anyanev);
    szulhely_->setText(f.szulhely);
    szulido_->setDate(f.szulido);
    szigszam_->setText(f.szigszam);
    adoszam_->setText(f.adoszam);
    cegszam_->setText(f.cegszam);
    tel_->setText(f.tel);
    // Lowered here because setText does not trigger the textEdited handler.
    email_->setText(f.email.toLower());
    bankszla_->setText(f.bankszla);
    setKey(bank_, f.bankId, f.bankText);
    nyitoft_->setText(decimalText(f.nyitoft));
    szerzdat_->setDate(f.szerzdat);
    fizStatus_->setText(f.fizStatus);
}

bool SubscriberEditor::loadCurrent()
{
    std::optional<desk::SubscriberForm> f = desk::loadSubscriber(ctx_, ctx_.st.AKTPARTID);
    if (!f)
        return false;
    // The town's typical mode goes into the label; the stored code then replaces the field.
    SHOWSPECIFICDELIVERYMODE(f->cityId);
    fill(*f);
    // saveSubscriber compares against the loaded name and type, which drives the name-change
    // warning and typeChanged.
    loadedName_ = f->name;
    loadedType_ = f->tipus;
    return true;
}

desk::SubscriberForm SubscriberEditor::form() const
{
    desk::SubscriberForm f;
    f.id = kod_->text().trimmed();
    f.name = nev_->text();
    f.name2 = nev1_->text();
    f.cityId = key(varos_);
    f.cityText = varos_->text();
    f.kerulet = kerulet_->text();
    f.streetId = key(utca_);
    f.streetText = utca_->text();
    f.hazszam = hazszam_->text();
    f.epulet = ep_->text();
    f.lepcsohaz = lh_->text();
    f.szint = sz_->text();
    f.ajto = ajto_->text();
    f.hrsz = hrsz_->text();
    f.tipus = tipus_->text();
    f.fizmod = fizmod_->text();
    f.anyanev = anyanev_->text();
    f.szulhely = szulhely_->text();
    f.szulido = szulido_->date();
    f.szigszam = szigszam_->text();
    f.adoszam = adoszam_->text();
    f.cegszam = cegszam_->text();
    f.tel = tel_->text();
    f.email = email_->text().toLower();
    f.bankszla = bankszla_->text().trimmed();
    f.bankId = key(bank_);
    f.bankText = bank_->text();
    // A blank or lone "-" converts to 0.
    f.nyitoft = nyitoft_->text().trimmed().toDouble();
    f.szerzdat = szerzdat_->date();
    f.kezbesites = kezbesites_->text();
    f.korlevel = korlevel_->text();
    f.fizStatus = fizStatus_->text();
    return f;
}

bool SubscriberEditor::PARTMENT()
{
    // A date the clerk typed wrong is never saved as "no date".
    if (!checkDateFields(this))
        return false;
    const desk::SubscriberForm f = form();
    const QString problem = desk::validateSubscriber(f);
    if (!problem.isEmpty()) {
        ctx_.dialogs().stop(problem, QStringLiteral("!"));
        return false;
    }
    // If the save fails, the dialog stays open for correction.
    const desk::SaveOutcome out = desk::saveSubscriber(ctx_, f, isNew_, loadedName_, loadedType_);
    if (!out.saved)
        return false;
    savedId_ = out.subId;
    if (out.nameChangeWarning)
        ctx_.dialogs().message(
            QStringLiteral("Név változás esetén, kérem ellenőrizze a szolgáltatási helyhez "
                           "tartozó előfizetői neve(ke)t!"),
            QStringLiteral("Figyelmeztetés!"));
    if (out.openLocationEditor && hooks_.locationEditor) {
        const desk::LocationPrefill &p = out.prefill;
        QStringList values;
        // Without a prefill, the location editor gets seven empty values in the same slots.
        if (!p.isEmpty())
            values = {p.name,           QString::number(p.cityId),
                      p.cityText,       QString::number(p.streetId),
                      p.streetText,     p.houseNumber,
                      p.pole};
        else
            values = QStringList(7, QString());
        hooks_.locationEditor(ctx_, this, QStringLiteral("UJ"), values);
    }
    // A changed type hands the saved id to the telCeges hook before the dialog closes.
    if (out.typeChanged && hooks_.telCeges)
        hooks_.telCeges(ctx_, savedId_);
    accept();
    return true;
}

void SubscriberEditor::SELECTCITY()
{
    if (!hooks_.pick)
        return;
    std::optional<PickedValue> v = hooks_.pick(ctx_, QStringLiteral("FALU"), this, QString());
    // A cancelled pick or a blank id leaves the town unchanged.
    if (!v || v->id.trimmed().isEmpty())
        return;
    setKey(varos_, v->id.toLongLong(), v->text);
    // Re-derives the delivery mode for the newly picked town, overwriting the Kézbesítés field.
    SHOWSPECIFICDELIVERYMODE();
}

void SubscriberEditor::SHOWSPECIFICDELIVERYMODE(qint64 cityId)
{
    // A positive cityId wins; otherwise the id stored on the town field is used.
    const QString mode = desk::townDeliveryMode(ctx_, cityId > 0 ? cityId : key(varos_));
    jellemzo_->setText(QStringLiteral("Jellemző: ") + mode);
    kezbesites_->setText(mode);
}

void SubscriberEditor::pickStreet()
{
    if (!hooks_.pick)
        return;
    std::optional<PickedValue> v = hooks_.pick(ctx_, QStringLiteral("UTCA"), this, QString());
    if (v && !v->id.trimmed().isEmpty())
        setKey(utca_, v->id.toLongLong(), v->text);
}

void SubscriberEditor::pickBank()
{
    if (!hooks_.pick)
        return;
    std::optional<PickedValue> v = hooks_.pick(ctx_, QStringLiteral("BANK"), this, QString());
    if (v && !v->id.trimmed().isEmpty())
        setKey(bank_, v->id.toLongLong(), v->text);
}

void SubscriberEditor::chooseType()
{
    // TOMBVAL lets the clerk choose from the type list, starting from the current text; its result
    // replaces the field.
    tipus_->setText(TOMBVAL(ctx_, ctx_.st.TIPUSTOMB, tipus_->text(), this));
}

void SubscriberEditor::choosePaymentMode()
{
    fizmod_->setText(TOMBVAL(ctx_, ctx_.st.FIZMODTOMB, fizmod_->text(), this));
}

void SubscriberEditor::chooseDelivery()
{
    kezbesites_->setText(TOMBVAL(ctx_, ctx_.st.KEZBESITES, kezbesites_->text(), this));
}

void SubscriberEditor::chooseCircular()
{
    korlevel_->setText(TOMBVAL(ctx_, ctx_.st.KORLEVELMODOK, korlevel_->text(), this));
}

void ELOFIZETO(Context &ctx, DeskWindow *desk, const QString &mode, const DeskHooks &hooks,
               QWidget *parent)
{
    const bool isNew = mode == QLatin1String("UJ");
    const int right = JOGOSULT(ctx, 2, QStringLiteral("U"));
    if (right == 3)
        return; // the check has shown its refusal
    // Without a desk, a subscriber counts as selected when AKTPARTID is not blank.
    const bool selected = desk ? desk->rowSelected() : !ctx.st.AKTPARTID.trimmed().isEmpty();
    if (!isNew && !selected) {
        ctx.dialogs().message(QStringLiteral("Válassz ügyfelet"));
        return;
    }
    // With no parent given, the dialog sits over the desk.
    SubscriberEditor w(ctx, mode, right, hooks, parent ? parent : desk);
    // If the record cannot be loaded, the editor is never shown.
    if (!isNew && !w.loadCurrent())
        return;
    // The desk jumps to the saved id only after an accepted save that returned an id, and only if
    // there is a desk.
    if (w.exec() != QDialog::Accepted || w.savedId().isEmpty() || !desk)
        return;
    desk->showSubscriber(w.savedId());
}

} // namespace ktv::ui
