#pragma once
// Tab 6 "ÚJ hibajegyek": the subscriber's tickets in the ticket system and the links to the
// operator's web tools.
#include "core/context.h"
#include "ui/core/grid_tools.h"

#include <QWidget>

class QComboBox;
class QTableWidget;

namespace ktv::ui {

class DeskTicketsTab final : public QWidget {
    Q_OBJECT
public:
    explicit DeskTicketsTab(Context &ctx, QWidget *parent = nullptr);

    void GRIDFILL_TICKETS();
    void COMBOFILL_OPENTONETADMIN();
    void ONCHANGE_COMBOOPENNETADMIN();
    void ONCLICK_TICKETGRID_OPEN_TICKET();
    void ONCLICK_OPEN_TICKETSITE();

    // How links are opened (the desktop's browser; tests record them instead).
    void setOpener(FileOpener opener) { open_ = std::move(opener); }
    QTableWidget *grid() const { return grid_; }
    QComboBox *netAdmin() const { return netAdmin_; }

private:
    void openLink(const QString &url);

    Context &ctx_;
    QTableWidget *grid_;
    QComboBox *netAdmin_;
    FileOpener open_;
};

} // namespace ktv::ui
