#pragma once
// "WInterfesz" ("Telefonszámok + Interfész módosítás"): a subscriber's phone line with its
// limits, its supplementary services and its number.
#include "telephone/phone_line.h"
#include "telephone/phone_vas.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ktv::ui {

class DateField;

// Picks a free number from the pool ("Listából választok").
using NumberPicker = std::function<std::optional<QString>(Context &, QWidget *parent)>;
NumberPicker defaultNumberPicker();

class WInterfesz final : public QDialog {
    Q_OBJECT
public:
    WInterfesz(Context &ctx, const telephone::LineWindowData &data,
               NumberPicker picker = defaultNumberPicker(), QWidget *parent = nullptr);

    // TELFELSETUP: loads the line into every tab.
    bool loadLine(const QString &lineId);
    QString lineId() const { return lineId_; }

    // The buttons' operations.
    void TELMENT();
    void LIMITVALT();
    void TELAKTIVAL();
    void DEAKTIVAL();
    void VASKODVALT();
    void ATIRANYIT();
    void AUTOTELSZAM();
    void pickNumber();

    void done(int r) override; // ONCLOSEWINDOW

private:
    QWidget *buildLimitTab();
    QWidget *buildServicesTab();
    QWidget *buildNumberTab(const ServiceLocations &locations);
    telephone::NumberTabForm numberForm() const;
    void showSwitchButtons(bool active);
    void lockNumber(bool locked);

    Context &ctx_;
    NumberPicker picker_;
    double vat_ = 0;
    QString lineId_;
    telephone::ServiceState services_;

    QTabWidget *tabs_;
    QLineEdit *idText_, *numberText_, *vatText_;
    QLabel *limitStatus_, *limitAmount_;
    QLineEdit *hot_, *fix_;
    QPushButton *limitButton_, *activate_, *deactivate_;
    QList<QCheckBox *> vas_;
    QLineEdit *forward_;
    QPushButton *change_;
    QComboBox *location_;
    QLineEdit *telszam_, *password_;
    QPushButton *fromList_, *newNumber_, *newPassword_, *save_;
    DateField *installed_, *settled_, *removed_;
    QCheckBox *directory_;
};

// TELFEL: opens the line window for "UJ", a line id, or (empty mode) the selected "P" line of
// the service tree. Returns true when the window was shown (the desk refills its tree).
bool TELFEL(Context &ctx, QWidget *parent, const QString &mode, const QString &treeLine,
            bool subscriberSelected, NumberPicker picker = defaultNumberPicker());

} // namespace ktv::ui
