#include "shell/CaptureError.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

void showCaptureError(const QString& error) {
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle("Orvindel");
    box.setText(QCoreApplication::translate("CaptureError", "Screen capture failed"));
    // X11 has no capture permission to grant: the advice is about what really stops a capture.
    box.setInformativeText(error + "\n\n" +
                           QCoreApplication::translate(
                               "CaptureError",
                               "Orvindel captures the screen through the X server. Check that the display is still "
                               "running and reachable, then click \u201cRestart Orvindel\u201d to start it again."));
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
