// The on-demand QApplication and the font substitutions of the forms.
#include "engine/forms/FormsApplication.h"

#include <cerrno>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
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
    // that nobody sees instead. A display that is named but cannot be reached (a stale
    // DISPLAY of a remote session) falls back the same way instead of aborting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "wayland;xcb;offscreen");
        else if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
        else
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Without XDG_RUNTIME_DIR Qt warns on standard error and falls back to
    // /tmp/runtime-<user>; a report printed unattended should print no warnings, so the
    // same directory is made (private to the user) and named beforehand.
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        const struct passwd *pw = getpwuid(geteuid());
        std::string dir = std::string("/tmp/runtime-") +
                          (pw && pw->pw_name ? pw->pw_name : std::to_string(geteuid()));
        struct stat st;
        if ((mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) && stat(dir.c_str(), &st) == 0 &&
            S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0)
            qputenv("XDG_RUNTIME_DIR", QByteArray(dir.c_str()));
    }
    // QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "kxRBcore";
    static char *argv[] = {name, nullptr};
    g_ownApplication = new QApplication(argc, argv);
    return g_ownApplication;
}

namespace
{

// The platforms Qt draws on without a screen anybody looks at.
bool headlessPlatform(const QString &name)
{
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

rtl::String fromQ(const QString &s)
{
    return rtl::String(
        std::u16string_view(reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size())));
}

} // namespace

void RequireDisplayForModal(std::u16string_view caption, std::u16string_view silencedBy)
{
    rtl::String where;
    QCoreApplication *app = QCoreApplication::instance();
    if (app && !qobject_cast<QApplication *>(app)) {
        where = u"aplikacja bez interfejsu graficznego";
    } else {
        EnsureQApplication();
        const QString platform = QGuiApplication::platformName();
        if (!headlessPlatform(platform) ||
            qEnvironmentVariableIntValue("KXRB_TEST_ANSWERS_DIALOGS") == 1)
            return;
        where = u"platforma Qt \"" + fromQ(platform) + u"\"";
    }
    rtl::String message = u"Okno \"" + rtl::String(caption) +
                          u"\" czeka na odpowiedź użytkownika, a bez ekranu (" + where +
                          u") nikt nie może jej udzielić.";
    if (!silencedBy.empty()) {
        message += u' ';
        message += silencedBy;
    }
    throw rtl::EInvalidOperation(message);
}

int ExecModal(QDialog &dialog, std::u16string_view caption, std::u16string_view silencedBy)
{
    RequireDisplayForModal(caption, silencedBy);
    return dialog.exec();
}

} // namespace engine
