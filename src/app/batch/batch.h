#pragma once
// ktv-batch: the command line for administrators and scheduled jobs. Every command calls the
// same operations the windows use, prints a one-line summary and returns non-zero on failure.
#include "core/context.h"
#include "core/scripted_dialogs.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace ktv::payments {
struct GroupList;
}

namespace ktv::batch {

struct Env {
    ConsoleDialogs dialogs;
    Context ctx;
    QHash<QString, QString> options; // --name value (flags hold "1")
    QStringList args;                // positional words after the command name

    explicit Env(const QString &workDir) : ctx(dialogs, workDir) {}
    QString opt(const QString &name, const QString &def = {}) const
    {
        return options.value(name, def);
    }
    bool flag(const QString &name) const { return options.contains(name); }
    // Opens the main connection from the connection options; with selectDb also selects
    // --database. On failure prints one line with the reason and returns false.
    bool connect(bool selectDb = true);
    // The session's user for what the command writes and logs: "ktv-batch", an administrator.
    void actAsBatchUser()
    {
        ctx.st.AUSER = User{0, QStringLiteral("ktv-batch"), {}, {}, {}, 0, true};
    }
};

// Collects what the operations would show in message boxes while it lives, so that a command
// reports a failure in one line of its own (questions are answered "no", as on the console).
class DialogCapture {
public:
    explicit DialogCapture(Env &env) : env_(env) { env_.ctx.setDialogs(recorder_); }
    ~DialogCapture() { env_.ctx.setDialogs(env_.dialogs); }
    DialogCapture(const DialogCapture &) = delete;
    DialogCapture &operator=(const DialogCapture &) = delete;
    // The texts shown, in one line.
    QString text() const { return recorder_.messages().join(QStringLiteral(" / ")); }

private:
    Env &env_;
    ScriptedDialogs recorder_;
};

struct Command {
    QString name;  // first word(s), e.g. "schema create"
    QString usage; // one line of help
    std::function<int(Env &)> run;
};

// Each topic file adds its commands here.
void addVersionCommands(QList<Command> &out);
void addSchemaCommands(QList<Command> &out);
void addDemoCommands(QList<Command> &out);
void addUserCommands(QList<Command> &out);
void addPrintCommands(QList<Command> &out);
void addReportCommands(QList<Command> &out);
void addMiddlewareCommands(QList<Command> &out);
void addBillingCommands(QList<Command> &out);
void addTelephoneCommands(QList<Command> &out);
void addBankFileCommands(QList<Command> &out);
void addInvoiceCommands(QList<Command> &out);
void addBankImportCommands(QList<Command> &out);
void addCheckCommands(QList<Command> &out);
void addRecoveryCommands(QList<Command> &out);
void addGroupPaymentCommands(QList<Command> &out);

// Reads a statement file of the named format into a group payment list with the options
// --date and --type; 0, or the exit code after the reason was printed.
int prepareGroupList(Env &env, const QString &formatName, const QString &file,
                     payments::GroupList &list);
void addWorksheetCommands(QList<Command> &out);
void addLoyaltyCommands(QList<Command> &out);
void addCampaignCommands(QList<Command> &out);
void addContractCommands(QList<Command> &out);

} // namespace ktv::batch
