#pragma once
// The button rows of the edit dialogs: "OK" / "Mégsem" of the small ones, "Mentem" / "Mégsem"
// of the record editors.
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace ktv::ui {

// A button the window's tests and scripts find by its object name; not an auto-default
// button, so Enter in a field does not press it.
inline QPushButton *namedButton(QWidget *parent, const QString &caption, const char *name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Adds the row to layout; "Mégsem" rejects the dialog, "OK" (returned) is the default button
// whose click the caller connects to its own checks.
inline QPushButton *addOkCancelRow(QDialog &d, QBoxLayout *layout)
{
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), &d);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), &d);
    cancel->setObjectName(QStringLiteral("Megsem"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    return ok;
}

// The right-aligned "Mentem" / "Mégsem" row of a record editor (no default button, so Enter
// in a field saves nothing): "Mentem" calls save, "Mégsem" rejects the dialog. The caller adds
// the returned row to its layout.
template <class Dialog>
QHBoxLayout *saveCancelRow(Dialog &d, void (Dialog::*save)())
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *saveButton = new QPushButton(QStringLiteral("Mentem"), &d);
    saveButton->setObjectName(QStringLiteral("Button_Mentem"));
    saveButton->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), &d);
    cancel->setObjectName(QStringLiteral("Button_Megsem"));
    cancel->setAutoDefault(false);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancel);
    QObject::connect(saveButton, &QPushButton::clicked, &d, save);
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    return buttons;
}

} // namespace ktv::ui
