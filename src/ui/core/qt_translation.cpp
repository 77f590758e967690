#include "ui/core/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ktv::ui {

namespace {

// The program's own word where Qt's translation chose another: the standard "Cancel" button
// reads "Mégsem" like every "Mégsem" button of the program's windows (Qt says "Mégse").
class ProgramWords final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QPlatformTheme") == 0 &&
            (qstrcmp(source, "Cancel") == 0 || qstrcmp(source, "&Cancel") == 0))
            return QStringLiteral("Mégsem");
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

bool installQtHungarian(QCoreApplication &app)
{
    auto *qt = new QTranslator(&app);
    // qt_hu loads qtbase_hu and the other module catalogues it names.
    if (!qt->load(QLocale(QLocale::Hungarian, QLocale::Hungary), QStringLiteral("qt"),
                  QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    // Installed last, asked first.
    QCoreApplication::installTranslator(new ProgramWords(&app));
    return true;
}

} // namespace ktv::ui
