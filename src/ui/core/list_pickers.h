#pragma once
// TOMBVAL and FTOMBVAL: the "Válassz" window Tv for picking one entry, or ticking several,
// from a list of texts.
#include "core/context.h"

#include <QDialog>
#include <QStringList>

class QTableWidget;
class QLineEdit;

namespace ktv::ui {

class Tv final : public QDialog {
    Q_OBJECT
public:
    // multi: the FTOMBVAL form with a tick column, "++", "--", the search field and "Kész".
    Tv(Context &ctx, const QStringList &items, const QString &current, bool multi,
       QWidget *parent = nullptr);

    // "Választ" (single) / "Kész" (multi).
    void choose();
    // Single form: the chosen entry; the current text until one is chosen.
    QString chosen() const { return chosen_; }
    // Multi form: ticked entries in list order; empty unless closed with "Kész".
    QStringList ticked() const { return done_ ? tickedNow() : QStringList(); }
    QStringList tickedNow() const;
    void toggle(int row);
    void tickAll(bool on);
    // "Keres": selects the first entry that begins with the text (exact, case-sensitive).
    void search();

private:
    Context &ctx_;
    QStringList items_;
    bool multi_;
    bool done_ = false;
    QString chosen_;
    QTableWidget *grid_ = nullptr;
    QLineEdit *search_ = nullptr;
};

QString TOMBVAL(Context &ctx, const QStringList &items, const QString &current,
                QWidget *parent = nullptr);
QStringList FTOMBVAL(Context &ctx, const QStringList &items, QWidget *parent = nullptr);

} // namespace ktv::ui
