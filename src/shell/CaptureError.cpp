#include "shell/CaptureError.h"

#include "platform/Session.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

namespace {

// What can be done depends on who lets the program see the screen: on X11 nothing is asked (what
// stops a capture is the display itself); on Wayland the desktop is asked and may say no, or stop
// sharing the screen later.
QString advice() {
    if (platform::currentSession() == platform::SessionKind::Wayland)
        return QCoreApplication::translate(
            "CaptureError",
            "The desktop was asked to share the screen and refused, or stopped sharing it. Try once more and "
            "allow it when the desktop asks.");
    return QCoreApplication::translate(
        "CaptureError",
        "Orvindel captures the screen through the X server. Check that the display is still running and "
        "reachable, then click \u201cRestart Orvindel\u201d to start it again.");
}

}  // namespace

void showCaptureError(const QString& error) {
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle("Orvindel");
    box.setText(QCoreApplication::translate("CaptureError", "Screen capture failed"));
    box.setInformativeText(error + "\n\n" + advice());
    // On Wayland the desktop decides, and a new start of ours asks it nothing new: no restart is
    // offered there. None of the desktops keeps the choice where a command could open it.
    if (platform::currentSession() == platform::SessionKind::Wayland) {
        box.addButton(QCoreApplication::translate("CaptureError", "OK"), QMessageBox::RejectRole);
        box.activateWindow();
        box.exec();
        return;
    }
    QPushButton* restart =
        box.addButton(QCoreApplication::translate("CaptureError", "Restart Orvindel"), QMessageBox::AcceptRole);
    box.addButton(QCoreApplication::translate("CaptureError", "Cancel"), QMessageBox::RejectRole);

    box.setDefaultButton(restart);
    box.activateWindow();
    box.exec();
    if (box.clickedButton() == restart) relaunchApp();
}

void relaunchApp() {
    // No shell and no command text: the program path goes to the new process as itself, and the
    // new instance waits for this one to be gone before it takes over.
    QProcess::startDetached(QCoreApplication::applicationFilePath(),
                            {Relaunch::kAfterPidOption, QString::number(QCoreApplication::applicationPid())});
    QCoreApplication::quit();
}
