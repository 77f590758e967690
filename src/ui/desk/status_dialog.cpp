/*
 * A modal dialog that changes a subscriber's status. It shows one radio button per status code,
 * each holding its code in a "code" property, and pre-checks the button whose code equals the
 * trimmed current status. "Változtat" writes the checked code for AKTPARTID through
 * desk::STATUSCSEREL and accepts; "Mégsem" rejects.
 */
#include "ui/desk/status_dialog.h"

#include "desk/desk_sheet.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ktv::ui {

StatusDialog::StatusDialog(Context &ctx, const QString &name, const QString &current,
                           QWidget *parent)
    : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("StatusCsere"));
    setWindowTitle(QStringLiteral("Ügyfél státusz csere"));
    setModal(true);
    auto *l = new QVBoxLayout(this);
    auto *frame = new QGroupBox(name, this);
    frame->setObjectName(QStringLiteral("Frame_Status"));
    auto *fl = new QVBoxLayout(frame);
    // A QButtonGroup is exclusive by default, so at most one code is chosen. Button ids are
    // positions in statusCodes.
    group_ = new QButtonGroup(this);
    const QStringList codes = desk::statusCodes();
    const QStringList captions = desk::statusCaptions();
    for (int i = 0; i < codes.size(); ++i) {
        // If captions is shorter than codes, captions.value(i) yields an empty caption rather than
        // failing.
        auto *r = new QRadioButton(captions.value(i), frame);
        r->setObjectName(QStringLiteral("Radio_") + codes.at(i));
        r->setProperty("code", codes.at(i));
        group_->addButton(r, i);
        fl->addWidget(r);
        // If no code matches the trimmed current status, no button starts checked.
        if (codes.at(i) == current.trimmed())
            r->setChecked(true);
    }
    l->addWidget(frame);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), this);
    cancel->setObjectName(QStringLiteral("Button_Megsem"));
    auto *change = new QPushButton(QStringLiteral("Változtat"), this);
    change->setObjectName(QStringLiteral("Button_Valtoztat"));
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(change);
    l->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(change, &QPushButton::clicked, this, &StatusDialog::STATUSCSEREL);
}

QString StatusDialog::chosen() const
{
    QAbstractButton *b = group_->checkedButton();
    // Reads back the code stored on the checked button, or returns "" when none is checked.
    return b ? b->property("code").toString() : QString();
}

void StatusDialog::STATUSCSEREL()
{
    const QString code = chosen();
    if (code.isEmpty())
        return; // a stored status outside the five codes: nothing chosen, nothing written
    desk::STATUSCSEREL(ctx_, ctx_.st.AKTPARTID, code);
    accept();
}

} // namespace ktv::ui
