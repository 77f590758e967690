/*
 * Builds a generic master-data edit dialog from a MasterEditorSpec. Each FormField becomes a line
 * edit, combo box, check box or read-only field with a choosing button, kept in controls_ under
 * the field's name. setValues and values() translate between those controls and FormValues: a
 * combo stores its text or its 1-based position, and a lookup keeps its record id in the tooltip.
 * save sends values() to saveRecord and focuses the named field on failure. On success it emits
 * saved and either closes or, for new records when the spec asks, clears some fields and stays
 * open.
 */
#include "ui/masterdata/master_form.h"

#include "ui/core/list_pickers.h"
#include "ui/core/text_width.h"
#include "ui/masterdata/pickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace ktv::ui {

using namespace ktv::masterdata;

// Only these two names map to a colour; any other name gives an invalid QColor, which
// applyBackground takes as leaving the palette unchanged.
QColor stateColour(Context &ctx, const QString &name)
{
    if (name == QLatin1String("AHATTERSZIN"))
        return ctx.st.AHATTERSZIN;
    if (name == QLatin1String("CHATTER"))
        return ctx.st.CHATTER;
    return {};
}

void applyBackground(Context &ctx, QWidget *w, const QString &name)
{
    const QColor c = stateColour(ctx, name);
    if (!c.isValid())
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    // Without auto-fill the Window colour of the palette is not painted behind the dialog.
    w->setAutoFillBackground(true);
}

MasterForm::MasterForm(Context &ctx, const MasterEditorSpec &spec, const QString &mode,
                       const QString &id, QWidget *parent)
    : QDialog(parent), ctx_(ctx), spec_(spec), mode_(mode), id_(id.trimmed())
{
    setObjectName(spec.formName);
    setWindowTitle(isNew() ? spec.newCaption : spec.editCaption);
    setModal(true);
    applyBackground(ctx, this, spec.background);

    auto *form = new QFormLayout;
    idField_ = new QLineEdit(this);
    idField_->setObjectName(QStringLiteral("T1"));
    idField_->setReadOnly(true);
    idField_->setMaximumWidth(100);
    form->addRow(spec.idLabel, idField_);
    for (const FormField &f : spec.fields)
        addFieldRow(form, f);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buildButtonRow());

    // For a new record the id field stays empty and newForm supplies the starting values.
    if (isNew()) {
        setValues(newForm(ctx, spec));
    } else {
        idField_->setText(id_);
        setValues(loadForm(ctx, spec, id_));
    }
}

// The control of one field, by its kind.
QWidget *MasterForm::makeControl(const FormField &f)
{
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::Number:
    case FieldKind::ReadOnly: {
        auto *e = new QLineEdit(this);
        if (f.maxLength > 0)
            e->setMaxLength(f.maxLength);
        QString pattern = f.pattern;
        // Number fields ignore the spec's pattern: an optional minus, digits and an optional
        // fraction after a point or comma, so "-12,5" and "3." pass and "1e3" does not.
        if (f.kind == FieldKind::Number)
            pattern = QStringLiteral("-?\\d*([.,]\\d*)?");
        if (!pattern.isEmpty())
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
        e->setReadOnly(f.kind == FieldKind::ReadOnly);
        // As wide as the field's limit: a product name of 100 characters shows whole (up to
        // about 80 characters; the rest scrolls in the field), a number as many digits.
        if (f.kind == FieldKind::Number)
            fitLineEdit(e, CharKind::Digits, std::min(f.maxLength > 0 ? f.maxLength : 15, 15));
        else if (f.maxLength > 0)
            fitLineEdit(e, CharKind::Text, f.maxLength, 80);
        return e;
    }
    case FieldKind::Choice: {
        auto *c = new QComboBox(this);
        // Without an items provider the combo box stays empty.
        if (f.items)
            c->addItems(f.items(ctx_));
        return c;
    }
    case FieldKind::Check:
        return new QCheckBox(f.label, this);
    case FieldKind::ListPick:
    case FieldKind::Lookup: {
        auto *e = new QLineEdit(this);
        e->setReadOnly(true);
        return e;
    }
    }
    // Reached only for a kind that no case handles.
    return new QLineEdit(this);
}

// The field's row: label and control, with the choosing button beside list and lookup fields.
void MasterForm::addFieldRow(QFormLayout *form, const FormField &f)
{
    QWidget *control = makeControl(f);
    control->setObjectName(f.name);
    controls_.insert(f.name, control);
    // The field name is captured by value, so each button resolves its own field when clicked.
    if (f.kind == FieldKind::ListPick || f.kind == FieldKind::Lookup) {
        auto *row = new QHBoxLayout;
        row->addWidget(control);
        auto *b = new QPushButton(f.button, this);
        b->setObjectName(QStringLiteral("Button_") + f.name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, n = f.name] { chooseFor(n); });
        row->addWidget(b);
        form->addRow(f.label, row);
    } else if (f.kind == FieldKind::Check) {
        // The check box shows its own label, so the form row gets none.
        form->addRow(QString(), control);
    } else {
        form->addRow(f.label, control);
    }
}

QHBoxLayout *MasterForm::buildButtonRow()
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(spec_.okText, this);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("ButtonMegsem"));
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &MasterForm::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

void MasterForm::setValues(const FormValues &v)
{
    for (const FormField &f : spec_.fields) {
        QWidget *w = controls_.value(f.name);
        const QString value = v.get(f.name);
        if (auto *c = qobject_cast<QComboBox *>(w)) {
            // The stored value is a 1-based index: "3" selects the third item, while 0, a number
            // past the end or non-numeric text selects the first.
            if (f.byPosition) {
                const int pos = value.toInt();
                c->setCurrentIndex(pos >= 1 && pos <= c->count() ? pos - 1 : 0);
            } else {
                int i = c->findText(value.trimmed());
                if (i < 0 && !value.trimmed().isEmpty()) {
                    // A stored value the code list no longer offers stays selectable, so an
                    // edit of another field does not overwrite it with the first entry.
                    c->insertItem(0, value.trimmed());
                    i = 0;
                }
                // An empty value that is not in the list selects the first entry.
                c->setCurrentIndex(i < 0 ? 0 : i);
            }
        } else if (auto *b = qobject_cast<QCheckBox *>(w)) {
            // Checked only on an exact match with checkedValue; any other value leaves it
            // unchecked.
            b->setChecked(value == f.checkedValue);
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setText(value);
            if (f.kind == FieldKind::Lookup)
                e->setToolTip(v.ids.value(f.name));
        }
    }
}

FormValues MasterForm::values() const
{
    FormValues v;
    for (const FormField &f : spec_.fields) {
        QWidget *w = controls_.value(f.name);
        if (auto *c = qobject_cast<QComboBox *>(w)) {
            // Position fields write currentIndex + 1, so an empty combo gives "0".
            v.text.insert(f.name, f.byPosition ? QString::number(c->currentIndex() + 1)
                                               : c->currentText());
        } else if (auto *b = qobject_cast<QCheckBox *>(w)) {
            v.text.insert(f.name, b->isChecked() ? f.checkedValue : f.uncheckedValue);
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            v.text.insert(f.name, e->text());
            // An id is written only when the tooltip holds one, so a lookup that was never loaded
            // or picked has no entry in ids.
            if (f.kind == FieldKind::Lookup && !e->toolTip().isEmpty())
                v.ids.insert(f.name, e->toolTip());
        }
    }
    // picked_ lists the lookup fields chosen in this dialog since it opened.
    v.picked = picked_;
    return v;
}

void MasterForm::chooseFor(const QString &field)
{
    for (const FormField &f : spec_.fields) {
        if (f.name != field)
            continue;
        auto *e = qobject_cast<QLineEdit *>(controls_.value(f.name));
        if (!e)
            return;
        if (f.kind == FieldKind::ListPick) {
            // TOMBVAL gets the field's items and current text, and its result replaces the text.
            e->setText(TOMBVAL(ctx_, f.items ? f.items(ctx_) : QStringList(), e->text(), this));
        } else if (f.kind == FieldKind::Lookup) {
            // A cancelled lookup leaves the field, its id and picked_ unchanged.
            if (auto chosen = pickForLookup(ctx_, f.lookup, this)) {
                e->setText(chosen->name);
                e->setToolTip(chosen->id);
                picked_.insert(f.name);
            }
        }
        return;
    }
}

void MasterForm::save()
{
    const SaveResult r = saveRecord(ctx_, spec_, mode_, id_, values());
    if (!r.saved) {
        // When r.focus names no control, nothing gets focus.
        if (QWidget *w = controls_.value(r.focus))
            w->setFocus();
        return;
    }
    // savedCount_ counts the successful saves of this dialog, including the ones made while it
    // stayed open.
    ++savedCount_;
    const bool wasNew = isNew();
    Q_EMIT saved(r, wasNew);
    if (wasNew && spec_.keepFormOpenAfterNew) {
        // Ready for the next device of the same delivery.
        for (const FormField &f : spec_.fields)
            if (f.clearAfterNew)
                if (auto *e = qobject_cast<QLineEdit *>(controls_.value(f.name)))
                    e->clear();
        for (const FormField &f : spec_.fields)
            if (f.clearAfterNew) {
                if (QWidget *w = controls_.value(f.name))
                    w->setFocus();
                break;
            }
        return;
    }
    accept();
}

} // namespace ktv::ui
