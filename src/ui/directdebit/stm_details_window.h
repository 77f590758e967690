#pragma once
// Win_StmDetails: one imported statement line explained field by field.
#include "core/context.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace ktv::ui {

class StmDetailsWindow final : public QDialog {
    Q_OBJECT
public:
    StmDetailsWindow(int channelId, const QString &line, QWidget *parent = nullptr);
};

// WIN_STMDETAILS: shows the window (modal) for the channel id and the item line.
void WIN_STMDETAILS(Context &ctx, int channelId, const QString &line, QWidget *parent);

} // namespace ktv::ui
