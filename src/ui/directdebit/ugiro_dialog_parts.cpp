/*
 * Supplies the building blocks shared by the UGIRO windows. The dialog setup names the dialog,
 * makes it modal, paints its background with the context's AHATTERSZIN colour and returns a bold
 * title label. The other helpers create a named label, a payment-mode combo and the START/Kilép
 * button row. Callers place the returned widgets in their own layouts and connect START
 * themselves.
 */
#include "ui/directdebit/ugiro_dialog_parts.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ktv::ui {

QLabel *namedLabel(const QString &text, const char *name, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    // The object name is what QObject::findChild matches on; QLatin1String reads the name as
    // Latin-1.
    l->setObjectName(QLatin1String(name));
    return l;
}

QLabel *setUpUgiroDialog(QDialog &d, const char *objectName, const QString &caption,
                         const Context &ctx) {
    d.setObjectName(QLatin1String(objectName));
    // The menu item's caption: a window without one is shown under the program's file name.
    d.setWindowTitle(caption);
    d.setModal(true);
    QPalette pal = d.palette();
    pal.setColor(QPalette::Window, ctx.st.AHATTERSZIN);
    d.setPalette(pal);
    // autoFillBackground makes the widget paint its palette's Window role itself, so the colour
    // set above actually shows.
    d.setAutoFillBackground(true);

    auto *title = namedLabel(QStringLiteral("SZOLGÁLTATÓI TERHELÉSEK UGIRO CSOPORTOS BESZEDÉSÉHEZ"),
                             "Label_1", &d);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    return title;
}

QComboBox *payModeBox(const Context &ctx, QWidget *parent) {
    auto *mode = new QComboBox(parent);
    mode->setObjectName(QStringLiteral("FizModVal"));
    mode->addItems(ctx.st.FIZMODTOMB);
    // Presets the second payment mode when at least two exist. With only one mode the first stays
    // current; with none there is no selection.
    if (mode->count() > 1) mode->setCurrentIndex(1);
    return mode;
}

// START is handed back through the out pointer rather than connected here, because each window
// wires it to its own handler.
QHBoxLayout *startQuitRow(QDialog &d, QPushButton **start) {
    *start = new QPushButton(QStringLiteral("START"), &d);
    (*start)->setObjectName(QStringLiteral("GombStart"));
    auto *quit = new QPushButton(QStringLiteral("Kilép"), &d);
    quit->setObjectName(QStringLiteral("Button_1"));
    QObject::connect(quit, &QPushButton::clicked, &d, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(*start);
    buttons->addWidget(quit);
    return buttons;
}

} // namespace ktv::ui
