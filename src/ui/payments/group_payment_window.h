#pragma once
// CsopBefiz ("Csoportos Befizetés"): the group payment entry. The list, the loaders, the
// posting and the printed list live in the core (payments/group_payments.h); the window shows
// the list and passes the operator's choices on. AbUgyfker is its customer search.
#include "core/context.h"
#include "payments/group_payments.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace ktv::ui {

class DateField;

// The customer search: in entry mode ("Felvisz") rows are added to the list with the typed
// amount; in selection mode ("Kiválaszt") the chosen subscriber is written into one row.
class AbUgyfker final : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Entry, Selection };
    AbUgyfker(Context &ctx, payments::GroupList &list, Mode mode, int row = -1,
              QWidget *parent = nullptr);

    void search();
    // "Felvisz" / "Kiválaszt" for the selected hit.
    void take();
    QTableWidget *grid() const { return grid_; }

private:
    Context &ctx_;
    payments::GroupList &list_;
    Mode mode_;
    int row_;
    QList<payments::GroupCustomer> hits_;
    QLineEdit *id_, *name_, *town_, *street_, *house_, *amount_;
    QTableWidget *grid_;
    QPlainTextEdit *memo_;
};

class CsopBefiz final : public QDialog {
    Q_OBJECT
public:
    explicit CsopBefiz(Context &ctx, QWidget *parent = nullptr);

    // Loader button: asks for the file, then loads it.
    void load(payments::GroupFormat format);
    void loadFile(payments::GroupFormat format, const QString &path);
    void newItem();
    void deleteRow();
    void identify();
    void printList();
    void FELVISZ();

    payments::GroupList &list() { return list_; }
    QString sumText() const;
    void refresh();

private:
    int selectedRow() const;
    void syncHeader();

    Context &ctx_;
    payments::GroupList list_;
    DateField *date_;
    QComboBox *type_, *printer_;
    QTableWidget *grid_;
    QLabel *sum_;
};

// CSOPBEFIZ: opens the window (modal); `changed` runs after a posting.
void CSOPBEFIZ(Context &ctx, QWidget *parent, const std::function<void()> &changed = {});

} // namespace ktv::ui
