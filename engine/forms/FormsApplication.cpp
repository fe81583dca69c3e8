// The on-demand QApplication and the font substitutions of the forms.
#include "engine/forms/FormsApplication.h"

#include <QApplication>
#include <QFont>

#include "rtl/exceptions.h"

namespace engine
{

namespace
{

struct FontMapping {
    const char *windowsFace;
    const char *localFace;
};

// Liberation fonts are metric-compatible with the Windows core fonts, so texts laid out
// for Arial keep their widths.
const FontMapping kFontMappings[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Tahoma", "DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"Segoe UI", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
};

void installFontSubstitutions()
{
    for (const FontMapping &m : kFontMappings)
        QFont::insertSubstitution(QString::fromLatin1(m.windowsFace),
                                  QString::fromLatin1(m.localFace));
}

} // namespace

QString SubstituteFontFamily(const QString &family)
{
    for (const FontMapping &m : kFontMappings)
        if (family.compare(QLatin1String(m.windowsFace), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(m.localFace);
    return family;
}

namespace
{
// The QApplication this module made, if it made one: a host that is a Qt application
// brings its own, which is never touched.
QApplication *g_ownApplication = nullptr;
} // namespace

void ReleaseQApplication()
{
    delete g_ownApplication;
    g_ownApplication = nullptr;
}

QApplication *EnsureQApplication()
{
    static bool substituted = false;
    if (!substituted) {
        substituted = true;
        installFontSubstitutions();
    }
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return app;
    if (QCoreApplication::instance())
        throw rtl::EInvalidOperation(u"Okna wymagają aplikacji Qt z interfejsem graficznym");
    // Without a display Qt would abort the process; a host running unattended gets windows
    // that nobody sees instead.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
        !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "kxRBcore";
    static char *argv[] = {name, nullptr};
    g_ownApplication = new QApplication(argc, argv);
    return g_ownApplication;
}

} // namespace engine
