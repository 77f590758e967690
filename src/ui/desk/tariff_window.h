#pragma once
// "Díjtételek" (WDij): the tariff-item editor of the desk's service tree.
#include "desk/tariff_items.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace ktv::ui {

class DateField;

// Chooses a product with a group code ("" none, "KTV", "INT", "TEL", "AKC", "DIGI", "ALL"):
// {id, name}, or nothing when cancelled.
using ProductChooser = std::function<std::optional<std::pair<QString, QString>>(
    Context &, QWidget *parent, const QString &groupCode)>;
// The product picker of the code lists.
ProductChooser defaultProductChooser();

class WDij final : public QDialog {
    Q_OBJECT
public:
    WDij(Context &ctx, const QString &mode, const desk::TariffEditorData &data,
         ProductChooser chooser = defaultProductChooser(), QWidget *parent = nullptr);

    desk::TariffForm form() const;
    // A product button: opens the picker with its group code.
    void chooseProduct(const QString &groupCode);
    // "Mentem": DIJMENT; closes when saved.
    void save();
    int authorized() const { return authorized_; }

private:
    Context &ctx_;
    QString mode_;
    ProductChooser chooser_;
    int authorized_ = 0;
    QComboBox *location_;
    QLineEdit *product_, *db_, *eft_, *comment_;
    DateField *start_, *loyalty_, *end_;
};

// DIJFEL: opens the editor for "UJ" or an item id; true when the item was saved (the caller
// refills the service tree).
bool DIJFEL(Context &ctx, QWidget *parent, const QString &mode, bool subscriberSelected,
            ProductChooser chooser = defaultProductChooser());

} // namespace ktv::ui
