#pragma once
// The "OK" / "Mégsem" row of the small edit dialogs.
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace ktv::ui {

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

} // namespace ktv::ui
