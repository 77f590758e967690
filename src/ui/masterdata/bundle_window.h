#pragma once
// AKCIORECEPT's window "Form_Recept": the bundle's components on the left with their three
// discounts edited in place, the products that can be added on the right.
#include "masterdata/bundles.h"

#include <QDialog>

class QLineEdit;
class QTableWidget;

namespace ktv::ui {

class BundleWindow final : public QDialog {
    Q_OBJECT
public:
    BundleWindow(Context &ctx, const QString &productId, const QString &productName,
                 QWidget *parent = nullptr);

    QTableWidget *recipe() const { return recipe_; }
    QTableWidget *products() const { return products_; }
    QList<masterdata::BundleLine> lines() const;
    void refillProducts();
    // Double-click on the right grid: the product becomes a component with no discounts.
    void addProduct(int row);
    void removeSelected();
    void saveAndClose();
    void print();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void appendLine(const masterdata::BundleLine &l);

    Context &ctx_;
    QString productId_, productName_;
    QTableWidget *recipe_ = nullptr;
    QTableWidget *products_ = nullptr;
    QLineEdit *filter_ = nullptr;
    QList<masterdata::BundleLine> candidates_;
    bool closingByButton_ = false;
};

} // namespace ktv::ui
