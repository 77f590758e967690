/*
 * Asks for the current user's password in a modal window and hands it to SUDOCHECK. ctx.st.LSUDO
 * is cleared before the window opens, so closing it in any way other than the Mehet button leaves
 * it false.
 */
#include "ui/core/sudo_dialog.h"

#include "core/rights.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

void GETPASSWDFORSUDO(Context &ctx, QWidget *parent)
{
    // The reset comes first so that Escape or the title bar's close, which reject without running
    // either handler, still leave LSUDO false.
    ctx.st.LSUDO = false;
    QDialog d(parent);
    d.setObjectName(QStringLiteral("SudoPassword"));
    d.setWindowTitle(QStringLiteral("SuDo"));
    auto *lay = new QVBoxLayout(&d);
    lay->addWidget(new QLabel(QStringLiteral("Kérem adja meg a jelszavát a továbblépéshez!"), &d));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Jelszó:"), &d));
    auto *pw = new QLineEdit(&d);
    pw->setObjectName(QStringLiteral("input_Password"));
    pw->setEchoMode(QLineEdit::Password);
    row->addWidget(pw);
    lay->addLayout(row);
    auto *buttons = new QHBoxLayout;
    auto *go = new QPushButton(QStringLiteral("Mehet"), &d);
    go->setObjectName(QStringLiteral("Mehet"));
    go->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Mégsem"), &d);
    cancel->setObjectName(QStringLiteral("Megsem"));
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    // Both handlers capture by reference; they can only run inside d.exec(), while d, pw and ctx
    // are all still alive.
    QObject::connect(go, &QPushButton::clicked, &d, [&] {
        // The window closes whatever the outcome.
        SUDOCHECK(ctx, pw->text());
        d.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &d, [&] {
        ctx.st.LSUDO = false;
        d.reject();
    });
    d.exec();
}

} // namespace ktv::ui
