#pragma once

// What the settings window's gui tests share: the tools that drive the session's real X server as a
// person does (XTest through xdotool, the window manager's own messages), and the tray program
// running in this process with its settings window open.
#include "app/AppDelegate.h"
#include "settings/SettingsWindowController.h"
#include "shell/Shortcut.h"
#include "support/TempHome.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

class QWidget;
class ShortcutField;

namespace settingsgui {

// Runs a tool while this process keeps serving its own windows; its standard output, trimmed.
QString tool(const QString& program, const QStringList& args);
double dpr();
// Keys as xdotool names them ("ctrl+shift+1").
void key(const QString& combination);
// A real click in the middle of the widget.
void click(QWidget* w);
// What `orvindel defaults read KEY` prints.
QString storedText(const QString& key);
bool clipboardHasImage();
void takeClipboardWithText();
QImage clipboardImage();
void setRoot(const QString& colour);
QString focusedWindow();
// "Normal" or "Iconic", as the window manager keeps it in WM_STATE.
QString wmState(qulonglong id);
// Iconifies the window as its title bar's minimise button does, and waits until it is.
bool minimise(qulonglong id);
// Closes the window as its close button does (WM_DELETE_WINDOW) and waits until `gone`.
bool closeWindow(qulonglong id, const std::function<bool()>& gone);
// Shows the settings window as the tray program does and waits until the window manager has
// placed it, so that clicks land where the widgets are.
SettingsWindowController* showSettings(AppDelegate& delegate);

}  // namespace settingsgui

// The tray program running in this process, with its settings window open on one pane.
class SettingsGui : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void openTab(int index);
    ShortcutField* field(ShortcutAction a);

    TempHome home;
    AppDelegate delegate;
    SettingsWindowController* window = nullptr;
};
