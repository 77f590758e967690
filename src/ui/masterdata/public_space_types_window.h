#pragma once
// "Közterület típusok" (Form_TCsop): a cell-navigation grid where the column double-clicked
// decides: "Választ" returns the type, "Töröl" deletes it, any other column edits it.
#include "masterdata/editor_spec.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QTableWidget;

namespace ktv::ui {

class PublicSpaceTypesWindow final : public QDialog {
    Q_OBJECT
public:
    explicit PublicSpaceTypesWindow(Context &ctx, QWidget *parent = nullptr);

    QTableWidget *grid() const { return grid_; }
    void refill();
    // What a double-click on (row, column) does; 0-based.
    void cellDoubleClicked(int row, int column);
    void newRecord();
    const std::optional<QStringList> &picked() const { return picked_; }

private:
    void edit(int row);
    QString idAt(int row) const;

    Context &ctx_;
    masterdata::MasterEditorSpec spec_;
    QLineEdit *search_ = nullptr;
    QTableWidget *grid_ = nullptr;
    Result rows_;
    std::optional<QStringList> picked_;
};

} // namespace ktv::ui
