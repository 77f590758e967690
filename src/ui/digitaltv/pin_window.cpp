/*
 * Shows one row per smart card, each with its text, an editable four-digit PIN and a "Cserél"
 * button; pins_ lines up with cards_ by index. A button's object name leads PINCSERE back to its
 * row, which then sends that card and the typed PIN to digitaltv::PINCSERE.
 */
#include "ui/digitaltv/pin_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace ktv::ui {

WPin::WPin(Context &ctx, const QList<digitaltv::PinCard> &cards, QWidget *parent)
    : QDialog(parent), ctx_(ctx), cards_(cards) {
    setObjectName(QStringLiteral("WPin"));
    setWindowTitle(QStringLiteral("Pin kód"));
    setModal(true);
    auto *grid = new QGridLayout;
    for (int i = 0; i < cards_.size(); ++i) {
        // Names are numbered from 1: the third card gives "lbl3", "pin3" and "but3".
        const QString n = QString::number(i + 1);
        auto *line = new QLabel(digitaltv::pinLineText(cards_.at(i)), this);
        line->setObjectName(QStringLiteral("lbl") + n);
        auto *pin = new QLineEdit(cards_.at(i).pin, this);
        pin->setObjectName(QStringLiteral("pin") + n);
        pin->setMaxLength(4);
        pin->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), pin));
        // Wide enough for five zero digits plus 16 pixels.
        pin->setFixedWidth(pin->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
        pins_ << pin;
        auto *change = new QPushButton(QStringLiteral("Cserél"), this);
        change->setObjectName(QStringLiteral("but") + n);
        change->setAutoDefault(false);
        connect(change, &QPushButton::clicked, this,
                [this, name = change->objectName()] { PINCSERE(name); });
        grid->addWidget(line, i, 0);
        grid->addWidget(new QLabel(QStringLiteral("Pin kód: "), this), i, 1);
        grid->addWidget(pin, i, 2);
        grid->addWidget(change, i, 3);
    }
    grid->setColumnStretch(0, 1);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addStretch();
}

void WPin::PINCSERE(const QString &buttonName) {
    const int line = digitaltv::pinButtonLine(buttonName);
    // A name that maps outside 1 to the card count does nothing.
    if (line < 1 || line > cards_.size()) return;
    if (digitaltv::PINCSERE(ctx_, cards_.at(line - 1), pins_.at(line - 1)->text()))
        cards_[line - 1].pin = pins_.at(line - 1)->text().trimmed();
}

void PINKOD(Context &ctx, QWidget *parent) {
    const QList<digitaltv::PinCard> cards = digitaltv::PINKOD(ctx, ctx.st.AKTPARTID);
    // No cards for AKTPARTID means no window.
    if (cards.isEmpty()) return;
    WPin w(ctx, cards, parent);
    w.exec();
}

} // namespace ktv::ui
