#pragma once
// Tabs 4 "Eseménynapló" and 5 "Hibajegyek" of the desk.
#include "core/context.h"

#include <QWidget>

class QTableWidget;

namespace ktv::ui {

class DeskEventsTab final : public QWidget {
    Q_OBJECT
public:
    explicit DeskEventsTab(Context &ctx, QWidget *parent = nullptr);
    void SYSTEMEVENTS();
    QTableWidget *grid() const { return grid_; }

private:
    Context &ctx_;
    QTableWidget *grid_;
};

class DeskFaultsTab final : public QWidget {
    Q_OBJECT
public:
    explicit DeskFaultsTab(Context &ctx, QWidget *parent = nullptr);
    void USEREVENTS();
    QTableWidget *grid() const { return grid_; }

private:
    Context &ctx_;
    QTableWidget *grid_;
};

} // namespace ktv::ui
