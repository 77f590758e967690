#pragma once
// Window tests of the code-list editors: a schema-loaded database with a few rows and the code
// lists, plus small helpers to drive the windows by objectName.
#include "core/sql.h"
#include "modal_helper.h"
#include "support/test_schema.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace ktv::test {

struct MasterUiEnv {
    TestEnv env{QStringLiteral("mdui")};
    MasterUiEnv()
    {
        // A whenModalOpens timer left running by an earlier test of this binary (one whose
        // window never opened, or was closed by another timer) would take this test's first
        // window; let every such timer run out once (they give up after 5 s without a modal).
        static bool drained = false;
        if (!drained) {
            drained = true;
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 5300)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_TRUE(loadSchema(env));
        auto &st = env.ctx->st;
        st.CIKKCSOP = {QStringLiteral("Kábeltelevízió"), QStringLiteral("Internet"),
                       QStringLiteral("Egyszeri díjak"), QStringLiteral("Telefon"),
                       QStringLiteral("Eszközbérlet"), QStringLiteral("Kedvezmények"),
                       QStringLiteral("Egyéb"), QStringLiteral("Akciós csomagok"),
                       QStringLiteral("Digitális csomagok")};
        st.DIGITTYPE = {QStringLiteral("Set-top box"), QStringLiteral("Smart kártya")};
        st.MERTEKEGYSEG = {QStringLiteral("hó"), QStringLiteral("db")};
    }
    Context &ctx() { return *env.ctx; }
    void exec(const QString &sql) { env.db.exec(sql); }
    QString scalar(const QString &sql)
    {
        Result r = SQL(ctx(), sql);
        EXPECT_FALSE(r.error()) << r.errorText().toStdString();
        return r.row(1).value(1).toString();
    }
};

template <typename T = QWidget> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

inline void click(QWidget *w, const char *button)
{
    if (auto *b = child<QAbstractButton>(w, button))
        b->click();
}

inline void type(QWidget *w, const char *field, const QString &text)
{
    if (auto *e = child<QLineEdit>(w, field))
        e->setText(text);
}

inline QStringList column(QTableWidget *g, int c)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << g->item(r, c)->text();
    return out;
}

} // namespace ktv::test
