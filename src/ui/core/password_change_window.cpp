/*
 * Shows a modal password change form with three masked fields, each limited to 30 characters, and
 * a hint about the password rules. Pressing OK hands the old password and both new ones to
 * JELSZOCSERE_OK. The form closes only when that call accepts them, so a rejected attempt leaves
 * it open for another try.
 */
#include "ui/core/password_change_window.h"

#include "ui/core/dialog_buttons.h"
#include "core/password_change.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

bool JELSZOCSERE(Context &ctx, QWidget *parent)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("JelszoForm"));
    d.setWindowTitle(QStringLiteral("Jelszó csere"));
    QPalette pal = d.palette();
    pal.setColor(QPalette::Window, ctx.st.AHATTERSZIN);
    d.setPalette(pal);
    d.setAutoFillBackground(true);
    auto *lay = new QVBoxLayout(&d);
    auto *form = new QFormLayout;
    auto field = [&](const char *name, const QString &label) {
        auto *e = new QLineEdit(&d);
        e->setObjectName(QLatin1String(name));
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(30);
        form->addRow(label, e);
        return e;
    };
    QLineEdit *oldPw = field("Text_1", QStringLiteral("Régi jelszó:"));
    QLineEdit *new1 = field("Text_2", QStringLiteral("Új jelszó:"));
    QLineEdit *new2 = field("Text_3", QStringLiteral("Új jelszó mégegyszer:"));
    lay->addLayout(form);
    auto *hint = new QLabel(QStringLiteral("A jelszónak minimum 8 karakternek kell lennie. "
                                           "Tartalmaznia kell kisbetűt, nagybetűt és számot is."),
                            &d);
    hint->setWordWrap(true);
    lay->addWidget(hint);
    QPushButton *ok = addOkCancelRow(d, lay);
    // The lambda captures the dialog and the fields by reference. This only works because it can
    // run only inside d.exec() below, while those locals still exist.
    QObject::connect(ok, &QPushButton::clicked, &d, [&] {
        if (JELSZOCSERE_OK(ctx, oldPw->text(), new1->text(), new2->text()))
            d.accept();
    });
    // Cancel or closing the window returns false.
    return d.exec() == QDialog::Accepted;
}

} // namespace ktv::ui
