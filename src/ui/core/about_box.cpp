/*
 * Shows a modal about box built on the stack, painted with the configured background colour. It
 * lists the program name in a large blue title, the first two entries of the company data as name
 * and address, and fixed credit lines, followed by a close button.
 */
#include "ui/core/about_box.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

void showAboutBox(Context &ctx, QWidget *parent)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("WNevjegy"));
    d.setWindowTitle(QStringLiteral("Névjegy"));
    d.resize(773, 655);
    QPalette pal = d.palette();
    // The window colour comes from settings, so the box follows the rest of the program.
    pal.setColor(QPalette::Window, ctx.st.AHATTERSZIN);
    d.setPalette(pal);
    auto *lay = new QVBoxLayout(&d);
    auto add = [&](const char *name, const QString &text) {
        auto *l = new QLabel(text, &d);
        l->setObjectName(QLatin1String(name));
        lay->addWidget(l, 0, Qt::AlignHCenter);
        return l;
    };
    QLabel *title = add("Label_1", ctx.st.PROGNEV);
    QFont f = title->font();
    f.setPointSize(18);
    title->setFont(f);
    title->setStyleSheet(QStringLiteral("color: rgb(65,105,225);"));
    add("Label_2", QStringLiteral("Utolsó frissítés: 2018.06.11."));
    lay->addSpacing(30);
    // value() returns an empty string when the list is shorter, so missing company entries give
    // empty labels rather than a crash.
    add("Label_5", ctx.st.CEGTOMB.value(0));
    add("Label_6", QStringLiteral("Címe: ") + ctx.st.CEGTOMB.value(1));
    lay->addSpacing(30);
    add("Label_3", QStringLiteral("Készítette: Nuvra Informatika"));
    add("Label_4", QStringLiteral("Ügyfélszolgálat: support@nuvra.example"));
    lay->addStretch();
    auto *close = new QPushButton(QStringLiteral("Bezár"), &d);
    close->setObjectName(QStringLiteral("Button_1"));
    // accept ends exec, after which the dialog is destroyed on return.
    QObject::connect(close, &QPushButton::clicked, &d, &QDialog::accept);
    lay->addWidget(close, 0, Qt::AlignHCenter);
    d.exec();
}

} // namespace ktv::ui
