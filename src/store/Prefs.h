#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// What follows a delivered capture. Stored as an integer; values never change meaning.
enum class AfterCapture { preview = 0, editor = 1, nothing = 2 };

// File format of saved screenshots, stored as "png" or "jpeg".
enum class ImageFormat { png, jpeg };

QString extensionOf(ImageFormat format);

// Typed accessors over the per-user preferences document
// ($XDG_CONFIG_HOME/orvindel/defaults.json). Every read goes to the store at the moment of use,
// so a change made by another process (or `orvindel defaults write`) is seen at once.
// A key holding a value of another JSON type reads as the default.
namespace Prefs {

// Location of the preferences document.
QString storePath();

// The whole document (empty when absent or unreadable).
QJsonObject all();
// The stored value, or an undefined QJsonValue when absent.
QJsonValue value(const QString& key);
bool contains(const QString& key);

bool boolean(const QString& key, bool defaultValue);
// An integral JSON number, otherwise the default.
qint64 integer(const QString& key, qint64 defaultValue);
// Any JSON number, otherwise the default.
double number(const QString& key, double defaultValue);
QString string(const QString& key, const QString& defaultValue = {});
QJsonObject dictionary(const QString& key);

// Writes replace the key's value atomically (read-modify-write under a lock).
// They return false when the store cannot be written; the caller decides what to show.
bool set(const QString& key, const QJsonValue& value);
bool setBool(const QString& key, bool value);
bool setInt(const QString& key, qint64 value);
bool setDouble(const QString& key, double value);
bool setString(const QString& key, const QString& value);
bool remove(const QString& key);

AfterCapture afterCapture();
ImageFormat imageFormat();
double jpegQuality();
// The stored prefix without surrounding white space; "Orvindel" when that leaves nothing.
QString filePrefix();
// 30 or 60; anything else stored reads as 60.
int frameRate();
double strokeWidth();
double textSize();

// "<prefix> <time stamp>.<png|jpg>"
QString screenshotName();

// A one-line notice about the store (for example a damaged file that was moved aside), given out
// once per process; empty when there is nothing to say.
QString takeNotice();

}  // namespace Prefs
