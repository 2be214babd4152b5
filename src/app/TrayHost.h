#pragma once

#include <QString>

#include <functional>

class QObject;
class QSystemTrayIcon;

// What the tray icon needs from the desktop around it.
namespace TrayHost {

// Shows the icon, where there is a tray host for it. When none has appeared `waitMs` after start
// (stock GNOME has none), says once, in a toast and on standard error, how to reach the program
// without its icon. The program keeps running either way.
void showIcon(QSystemTrayIcon* icon, int waitMs);
// The words of that warning (the verbs, the settings window).
QString absentMessage();

// Calls `changed` whenever the application's palette changes (a switch between light and dark),
// for as long as `context` lives.
void onPaletteChange(QObject* context, std::function<void()> changed);

}  // namespace TrayHost
