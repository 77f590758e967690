#pragma once
// The edit form of every code-list editor (Form1, Form2 for devices), built from the editor's
// spec: the read-only id first, then the spec's fields; "Ok"/"Mentem" checks and saves.
#include "masterdata/editor_spec.h"

#include <QDialog>
#include <QHash>

class QFormLayout;
class QHBoxLayout;
class QLineEdit;

namespace ktv::ui {

// Colour of the program state named by a spec ("AHATTERSZIN", "CHATTER"); invalid for "".
QColor stateColour(Context &ctx, const QString &name);
void applyBackground(Context &ctx, QWidget *w, const QString &name);

class MasterForm final : public QDialog {
    Q_OBJECT
public:
    // mode "UJ" creates a record; anything else edits the record `id`.
    MasterForm(Context &ctx, const masterdata::MasterEditorSpec &spec, const QString &mode,
               const QString &id, QWidget *parent = nullptr);

    masterdata::FormValues values() const;
    void setValues(const masterdata::FormValues &v);
    // "Ok" / "Mentem": checks and saves; closes unless the form stays open for the next record.
    void save();
    // Lookup and list buttons, by field name.
    void chooseFor(const QString &field);
    bool isNew() const { return mode_ == QLatin1String("UJ"); }
    int savedCount() const { return savedCount_; }

Q_SIGNALS:
    void saved(const masterdata::SaveResult &result, bool isNew);

private:
    QWidget *makeControl(const masterdata::FormField &f);
    void addFieldRow(QFormLayout *form, const masterdata::FormField &f);
    QHBoxLayout *buildButtonRow();

    Context &ctx_;
    masterdata::MasterEditorSpec spec_;
    QString mode_;
    QString id_;
    QLineEdit *idField_ = nullptr;
    QHash<QString, QWidget *> controls_;
    QSet<QString> picked_;
    int savedCount_ = 0;
};

} // namespace ktv::ui
