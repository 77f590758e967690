#pragma once
// Fonts and QPainter need a QGuiApplication; the offscreen platform needs no display.
#include <QGuiApplication>

inline void ensureGuiApp()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_print";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}
