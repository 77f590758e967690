#include "ui/directdebit/bank_ki_window.h"

#include "directdebit/ugiro_authorisations.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ktv::ui {

namespace {
QLabel *label(const QString &text, const char *name, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
} // namespace

BankKiWindow::BankKiWindow(Context &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("BankKi"));
    setWindowTitle(QString());
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ctx.st.AHATTERSZIN);
    setPalette(pal);
    setAutoFillBackground(true);

    auto *title = label(QStringLiteral("SZOLGÁLTATÓI TERHELÉSEK UGIRO CSOPORTOS BESZEDÉSÉHEZ"),
                        "Label_1", this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *bank = new QComboBox(this);
    bank->setObjectName(QStringLiteral("BankVal"));
    bank->addItems(directdebit::authorisationBankEntries(ctx_));
    if (bank->count() > 5) bank->setCurrentIndex(5);
    bank->setEnabled(false);
    auto *mode = new QComboBox(this);
    mode->setObjectName(QStringLiteral("FizModVal"));
    mode->addItems(ctx_.st.FIZMODTOMB);
    if (mode->count() > 1) mode->setCurrentIndex(1);
    auto *form = new QFormLayout;
    form->addRow(label(QStringLiteral("Válassz Bankot:"), "Lab1", this), bank);
    form->addRow(label(QStringLiteral("Fizetési mód:"), "Label_2", this), mode);

    auto *start = new QPushButton(QStringLiteral("START"), this);
    start->setObjectName(QStringLiteral("GombStart"));
    auto *quit = new QPushButton(QStringLiteral("Kilép"), this);
    quit->setObjectName(QStringLiteral("Button_1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(quit);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(form);
    lay->addLayout(buttons);
    connect(start, &QPushButton::clicked, this, &BankKiWindow::start);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void BankKiWindow::start() {
    directdebit::UGIROUGYFELNEW(ctx_, directdebit::AuthorisationFrom::RegisterWindow);
    accept();
}

void UGIROUGYFEL(Context &ctx, QWidget *parent) {
    BankKiWindow w(ctx, parent);
    w.exec();
}

} // namespace ktv::ui
