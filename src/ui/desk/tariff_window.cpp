/*
 * Edits one tariff item in a modal dialog. The constructor fills a location combo, a read-only
 * product field, quantity, fee, three dates and a comment from the editor data, and the product
 * buttons replace the product through an injectable chooser. save() collects the fields through
 * form() and passes them to desk::DIJMENT, then either accepts the dialog or focuses the field the
 * result names. DIJFEL asks desk::DIJFEL whether the editor may open and runs it modally. The
 * product id travels in the "key" property of the product field; it is set at construction and by
 * chooseProduct, and read back by form().
 */
#include "ui/desk/tariff_window.h"

#include "ui/core/date_field.h"
#include "ui/core/dialog_buttons.h"
#include "ui/masterdata/pickers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QVBoxLayout>

namespace ktv::ui {

ProductChooser defaultProductChooser() {
    return [](Context &ctx, QWidget *parent,
              const QString &code) -> std::optional<std::pair<QString, QString>> {
        // Column 0 of the picked row is the product id and column 2 its name. A blank id counts as
        // no choice, so the caller keeps its current product.
        const std::optional<QStringList> row = pickProduct(ctx, parent, code);
        if (!row || row->value(0).trimmed().isEmpty()) return std::nullopt;
        return std::make_pair(row->value(0).trimmed(), row->value(2).trimmed());
    };
}

WDij::WDij(Context &ctx, const QString &mode, const desk::TariffEditorData &data,
           ProductChooser chooser, QWidget *parent)
    : QDialog(parent), ctx_(ctx), mode_(mode.trimmed()), chooser_(std::move(chooser)) {
    setObjectName(QStringLiteral("WDij"));
    setWindowTitle(QStringLiteral("Díjtételek"));
    setModal(true);
    resize(640, 360);

    location_ = new QComboBox(this);
    location_->setObjectName(QStringLiteral("T_Hely"));
    for (int i = 0; i < data.locations.ids.size(); ++i)
        location_->addItem(data.locations.addresses.at(i), data.locations.ids.at(i));
    // findData gives -1 when the stored location id is not among the listed ones, which leaves the
    // combo with no selection.
    location_->setCurrentIndex(location_->findData(data.form.locationId));

    // Builds a line edit. A maxLength of 0 keeps Qt's default limit, and any pattern adds a regex
    // validator and right-aligns the field.
    auto line = [this](const char *name, int maxLength, const QString &pattern) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        if (maxLength > 0) e->setMaxLength(maxLength);
        if (!pattern.isEmpty()) {
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
            e->setAlignment(Qt::AlignRight);
        }
        return e;
    };
    product_ = line("T_Dij", 0, {});
    product_->setReadOnly(true);
    product_->setText(data.form.productName);
    // The field shows only the name, so the id is kept in a property for form() and chooseProduct.
    product_->setProperty("key", data.form.productId);
    // Up to three digits, empty allowed: "12" is accepted, while "1.5" and a fourth digit are not.
    db_ = line("T_DijDb", 3, QStringLiteral("\\d{0,3}"));
    db_->setText(data.form.db);
    db_->setMaximumWidth(60);
    // Six whole digits (a stored fee with decimals is shown as it is, not cut).
    eft_ = line("T_DijFt", 0, QStringLiteral("\\d{0,6}"));
    eft_->setText(data.form.eft);
    eft_->setMaximumWidth(100);
    comment_ = line("T_DijMegjegyzes", 150, {});
    comment_->setText(data.form.comment);
    auto date = [this](const char *name, const QDate &value) {
        auto *d = new DateField(ctx_.dialogs(), this, QLatin1String(name));
        // An invalid stored date starts the field at today's date.
        d->setDate(value.isValid() ? value : QDate::currentDate());
        return d;
    };
    start_ = date("T_DijKezd", data.form.kezdete);
    loyalty_ = date("T_DijHuseg", data.form.husegLej);
    end_ = date("T_DijLejar", data.form.lej);

    // The product buttons: the picker without a preset group, then the group shortcuts.
    auto *productButtons = new QHBoxLayout;
    struct Shortcut {
        const char *name, *caption, *code;
    };
    // An empty code opens the picker with no group; each other entry presets its group, and "Mind"
    // passes "ALL".
    const Shortcut shortcuts[] = {{"Button_Dijtetelek", "Díjtételek", ""},
                                  {"Button_Ktv", "Ktv", "KTV"},
                                  {"Button_Int", "Int", "INT"},
                                  {"Button_Tel", "Tel", "TEL"},
                                  {"Button_Akc", "Akc", "AKC"},
                                  {"Button_Digi", "Digi", "DIGI"},
                                  {"Button_Mind", "Mind", "ALL"}};
    for (const Shortcut &s : shortcuts) {
        auto *b = new QPushButton(QString::fromUtf8(s.caption), this);
        b->setObjectName(QLatin1String(s.name));
        b->setAutoDefault(false);
        const QString code = QLatin1String(s.code);
        connect(b, &QPushButton::clicked, this, [this, code] { chooseProduct(code); });
        productButtons->addWidget(b);
        // Editing keeps the item's location; its product can be replaced only through "Mind".
        if (!data.isNew && code != QLatin1String("ALL")) b->setEnabled(false);
    }
    if (!data.isNew) location_->setEnabled(false);

    auto *grid = new QGridLayout;
    int r = 0;
    // Puts a label in column 0 and the widget in column 1. An extra layout goes on the following
    // row under the widget, and r then moves by two: the product is at row 1, its buttons at row 2
    // and the quantity at row 3.
    auto row = [&](const QString &label, QWidget *w, QLayout *extra = nullptr) {
        grid->addWidget(new QLabel(label, this), r, 0);
        grid->addWidget(w, r, 1, Qt::AlignLeft);
        if (extra) grid->addLayout(extra, r + 1, 1);
        r += extra ? 2 : 1;
    };
    location_->setMinimumWidth(420);
    product_->setMinimumWidth(420);
    comment_->setMinimumWidth(420);
    row(QStringLiteral("Szolg. helye"), location_);
    row(QStringLiteral("Díjtétel"), product_, productButtons);
    row(QStringLiteral("Mennyiség"), db_);
    row(QStringLiteral("Egyedi díj"), eft_);
    row(QStringLiteral("Kezdés dátuma"), start_);
    row(QStringLiteral("Hűség idő lejárta:"), loyalty_);
    row(QStringLiteral("Lejárat dátuma"), end_);
    row(QStringLiteral("Megjegyzés"), comment_);
    grid->setColumnStretch(1, 1);

    QHBoxLayout *buttons = saveCancelRow(*this, &WDij::save);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    status->showMessage(QString(5, QLatin1Char(' ')) +
                        (data.isNew ? QStringLiteral("Új felvitel") : QStringLiteral("Módosítás")));

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addStretch();
    lay->addLayout(buttons);
    lay->addWidget(status);
}

desk::TariffForm WDij::form() const {
    desk::TariffForm f;
    // The item data holds the location id; with no current item it is invalid and gives an empty
    // string.
    f.locationId = location_->currentData().toString();
    f.productId = product_->property("key").toString();
    f.productName = product_->text();
    f.db = db_->text();
    f.eft = eft_->text();
    f.kezdete = start_->date();
    f.husegLej = loyalty_->date();
    f.lej = end_->date();
    f.comment = comment_->text();
    return f;
}

void WDij::chooseProduct(const QString &groupCode) {
    // With no chooser the buttons do nothing, and a cancelled pick leaves both the id and the name
    // as they were.
    if (!chooser_) return;
    if (auto picked = chooser_(ctx_, this, groupCode)) {
        product_->setProperty("key", picked->first);
        product_->setText(picked->second);
    }
}

void WDij::save() {
    // A date field that fails the check stops the save before DIJMENT is called.
    if (!checkDateFields(this))
        return;
    const desk::TariffSaveResult r = desk::DIJMENT(ctx_, mode_, form());
    if (r.saved) {
        // Kept from the result so the caller can read authorized() after exec() returns.
        authorized_ = r.authorized;
        accept();
        return;
    }
    switch (r.focus) {
    case desk::TariffField::Location:
        location_->setFocus();
        break;
    case desk::TariffField::Product:
        // The product field is read-only, so focus goes to the ungrouped "Díjtételek" button,
        // found by its object name; nothing happens if it is not found.
        if (auto *b = findChild<QPushButton *>(QStringLiteral("Button_Dijtetelek"))) b->setFocus();
        break;
    case desk::TariffField::Quantity:
        db_->setFocus();
        break;
    case desk::TariffField::End:
        end_->setFocus();
        break;
    case desk::TariffField::None:
        break;
    }
}

bool DIJFEL(Context &ctx, QWidget *parent, const QString &mode, bool subscriberSelected,
            ProductChooser chooser) {
    const desk::TariffEditorData data = desk::DIJFEL(ctx, mode, subscriberSelected);
    // When desk::DIJFEL refuses to open, no window is shown and the result is false.
    if (!data.open) return false;
    WDij w(ctx, mode, data, std::move(chooser), parent);
    // True when the dialog ends accepted, which save() does after DIJMENT reports the item saved.
    return w.exec() == QDialog::Accepted;
}

} // namespace ktv::ui
