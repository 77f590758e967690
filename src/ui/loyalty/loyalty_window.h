#pragma once
// "Hűség szerződések feldolgozása": the returned loyalty forms one by one, the scanned pages,
// and the batch of work sheets.
#include "loyalty/loyalty_queue.h"
#include "loyalty/loyalty_services.h"
#include "loyalty/loyalty_settings.h"
#include "ui/core/grid_tools.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ktv::ui {

class DateField;

class HusegFeldolg2017 final : public QDialog {
    Q_OBJECT
public:
    // subId empty: the next form to process; otherwise that subscriber's form.
    HusegFeldolg2017(Context &ctx, const QString &subId, QWidget *parent = nullptr);
    ~HusegFeldolg2017() override;

    // GRIDFILL_OLDITEMS: loads the next form (or the subscriber's); false when there is none.
    bool GRIDFILL_OLDITEMS();
    void GRIDFILL_NEWITEMS();
    void AUTOSETMUNKALAPFIELDS();
    // "Importál".
    void IMPORT_CSVS();
    // The two process buttons.
    void HUSEGFELDOLGOZ(bool withWorkOrder);
    // "Hibásnak jelölöm" (1) and "Későbbre halasztom" (2).
    void setAside(int mark);
    // Product catalogue and Grid_New.
    void searchProducts();
    void addSelectedProduct();
    void deleteSelectedNewProduct();
    // "PDF" and "Szkennelt szerződést mutat".
    void showPdf();
    void showPages();

    void setOpener(FileOpener opener) { open_ = std::move(opener); }
    const loyalty::FormRow *form() const { return hasForm_ ? &form_ : nullptr; }

protected:
    void done(int r) override;

private:
    void release();
    void fillNewGrid();
    void showLines(const QStringList &lines);
    void setProcessButtons(bool enabled, const QString &caption = {});

    Context &ctx_;
    QString subId_;
    loyalty::CampaignSettings campaign_;
    QString user_;
    bool hasForm_ = false;
    loyalty::FormRow form_;
    QList<loyalty::ServiceRow> services_;
    QList<loyalty::Product> newItems_, catalogue_;
    FileOpener open_;

    QLabel *subIdLabel_, *subName_, *campaignIdLabel_, *ell_, *lockedBy_;
    QTableWidget *current_, *new_, *products_;
    QLineEdit *search_, *hiba1_, *hiba2_, *hiba3_, *otthon_;
    DateField *from_, *to_;
    QComboBox *panasz_, *kat_;
    QPushButton *deleteNew_, *withoutOrder_, *withOrder_, *faulty_, *later_;
};

// HUSEGFELDOLG2017: the window on the next form (subId empty) or on the subscriber's form.
void HUSEGFELDOLG2017(Context &ctx, QWidget *parent, const QString &subId);
// HUSEGMUTAT2017: the scanned pages of the subscriber's form.
void HUSEGMUTAT2017(Context &ctx, QWidget *parent, const QString &subId, bool hkn);
// CSOPORTOSMUNKALAPNYOMTATAS: the work sheets of processed forms in one preview; counted as
// printed only when the job was printed from it.
void CSOPORTOSMUNKALAPNYOMTATAS(Context &ctx, QWidget *parent);

} // namespace ktv::ui
