// The Qt application object the forms run in.
//
// The host need not be a Qt program, so the first form that needs a window creates a
// QApplication on demand (and keeps it for the life of the process; a host that has one
// of its own is used as it is). The same step maps the fonts that layouts name but a
// Linux machine lacks to metric-compatible ones: Arial to Liberation Sans, Times New Roman
// to Liberation Serif, Courier New to Liberation Mono, the Windows dialog faces to DejaVu
// Sans. On a machine without a display the application uses the offscreen platform.
#pragma once

#include <QString>

class QApplication;

namespace engine
{

// Never null; creates the application when there is none yet.
// Deletes the QApplication EnsureQApplication made (none when the host brought its own); the
// library calls it when it is unloaded, after its last window is gone.
void ReleaseQApplication();
QApplication *EnsureQApplication();

// The face that stands for a font name on this machine (the name itself when unmapped).
QString SubstituteFontFamily(const QString &family);

} // namespace engine
