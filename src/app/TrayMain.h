#pragma once

#include <QString>

// Runs the tray program (the one instance for this user and display). `verb` is performed once
// launched (empty for none); `afterPid` is an old instance to wait for (a relaunch), or 0.
int runTray(int& argc, char** argv, const QString& verb, qint64 afterPid);

// `orvindel VERB` for the tray verbs: hands the verb to the running instance, or starts one.
bool isTrayVerb(const QString& verb);
QStringList trayVerbs();
