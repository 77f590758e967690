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
    // The id (first column) of the selected ticket, "" when none is selected.
    QString selectedId() const;
    // Refills the grid and selects the ticket with this id again (by id: the grid is newest
    // first, so a row number would point at another ticket after an insert).
    void refillAndSelect(const QString &id);

    // The five buttons and the double click.
    void ONCLICK_MUNKALAP();
    void ONCLICK_HIBAFELVET();
    void ONCLICK_FELVETELJAVIT();
    void ONCLICK_ELHARITAS();
    void ONCLICK_HIBATOROL();

private:
    Context &ctx_;
    QTableWidget *grid_;
};

} // namespace ktv::ui
