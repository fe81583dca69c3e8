// The Qt application object the forms run in.
//
// The host need not be a Qt program, so the first form that needs a window creates a
// QApplication on demand (and keeps it for the life of the process; a host that has one
// of its own is used as it is). The same step maps the fonts that layouts name but a
// Linux machine lacks to metric-compatible ones: Arial to Liberation Sans, Times New Roman
// to Liberation Serif, Courier New to Liberation Mono, the Windows dialog faces to DejaVu
// Sans. On a machine without a display the application uses the offscreen platform.
//
// Every modal window of the engine and the library runs through ExecModal. A modal window
// waits for a click, and without a display (the offscreen or minimal platform, or a host
// application without a GUI) nobody can make one: there ExecModal raises EInvalidOperation
// naming the window and the setting that lets the work go on without it, instead of waiting
// for ever. Tests that answer modal windows themselves on the offscreen platform (from a
// timer, as a user would) set the environment variable KXRB_TEST_ANSWERS_DIALOGS=1.
#pragma once

#include <string_view>

#include <QString>

class QApplication;
class QDialog;

namespace engine
{

// Never null; creates the application when there is none yet.
// Deletes the QApplication EnsureQApplication made (none when the host brought its own); the
// library calls it when it is unloaded, after its last window is gone.
void ReleaseQApplication();
QApplication *EnsureQApplication();

// Raises EInvalidOperation when a modal window captioned caption could not be answered here
// (see above); silencedBy says what lets the work go on without it (empty: nothing known).
// Creates the QApplication when there is none yet, so widgets can be made once it returns.
void RequireDisplayForModal(std::u16string_view caption, std::u16string_view silencedBy);
// RequireDisplayForModal, then dialog.exec(); answers what exec answers.
int ExecModal(QDialog &dialog, std::u16string_view caption, std::u16string_view silencedBy);

// The face that stands for a font name on this machine (the name itself when unmapped).
QString SubstituteFontFamily(const QString &family);

} // namespace engine
