#pragma once
// The list window of the code-list editors, built from the editor's spec: grid, search, the
// buttons "Új", "Szerkeszt", "Töröl", "Bezár", "Excelbe", "OpenOffice-ba", "Nyomtat",
// "Kiválaszt" and the editor's extra buttons. The product editor extends it.
#include "masterdata/editor_spec.h"

#include <QDialog>
#include <optional>

class QBoxLayout;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace ktv::ui {

class MasterListWindow : public QDialog {
    Q_OBJECT
public:
    MasterListWindow(Context &ctx, masterdata::MasterEditorSpec spec, QWidget *parent = nullptr);

    const masterdata::MasterEditorSpec &spec() const { return spec_; }
    QTableWidget *grid() const { return grid_; }

    void refill();
    void newRecord();
    void editSelected();
    void deleteSelected();
    // "Kiválaszt": keeps the chosen row's values and closes; refuses without a row.
    void choose();
    void extraButton(const QString &name);
    void exportExcel();
    void exportCalc();
    void printGrid();

    // The values "Kiválaszt" returned; none when the window was closed otherwise.
    const std::optional<QStringList> &picked() const { return picked_; }
    int selectedRow() const; // 0-based, -1 when none
    QString selectedId() const;
    void selectRow(int row);
    void selectId(const QString &id);
    void setSearchText(int field, const QString &text);

protected:
    virtual masterdata::ListFilter currentFilter() const;
    virtual void afterFill() {}
    void showEvent(QShowEvent *e) override;

    Context &ctx_;
    masterdata::MasterEditorSpec spec_;
    QHBoxLayout *filterRow_ = nullptr;
    QList<QLineEdit *> searches_;
    QList<QCheckBox *> ticks_;
    bool filling_ = false;

private:
    void afterSave(const masterdata::SaveResult &r, bool isNew, int previousRow);

    QTableWidget *grid_ = nullptr;
    QLabel *count_ = nullptr;
    Result rows_;
    bool filled_ = false;
    std::optional<QStringList> picked_;
};

} // namespace ktv::ui
