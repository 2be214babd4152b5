#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "base/Result.h"
#include "store/PrefKeys.h"

// What follows a delivered capture. Stored as an integer; values never change meaning.
enum class AfterCapture { preview = 0, editor = 1, nothing = 2 };

// File format of saved screenshots, stored as "png" or "jpeg".
enum class ImageFormat { png, jpeg };

QString extensionOf(ImageFormat format);

// The per-user preferences document
// ($XDG_CONFIG_HOME/orvindel/defaults.json). Every read goes to the store at the moment of use,
// so a change made by another process (or `orvindel defaults write`) is seen at once.
namespace Prefs {

// Location of the preferences document.
QString storePath();

// ---- Typed, for the program: the keys of PrefKeys.h, their defaults and limits. ----
bool get(const BoolKey& key);
qint64 get(const IntKey& key);
double get(const RealKey& key);
QString get(const TextKey& key);

// The same reading of a value found elsewhere than under the key's own name, such as a field of a
// stored dictionary: what get() gives when that value is stored under the key.
bool read(const BoolKey& key, const QJsonValue& stored);
qint64 read(const IntKey& key, const QJsonValue& stored);
double read(const RealKey& key, const QJsonValue& stored);
QString read(const TextKey& key, const QJsonValue& stored);
// A value about to be used and stored (a size picked in the editor), brought inside the key's
// limits; one that is not a number is the key's default.
double limited(const RealKey& key, double value);

// Writes replace the key's value atomically (read-modify-write under a lock). A failure says why
// ("Cannot write the preferences file …: Permission denied."); the caller decides what to show.
[[nodiscard]] Status set(const BoolKey& key, bool value);
[[nodiscard]] Status set(const IntKey& key, qint64 value);
[[nodiscard]] Status set(const RealKey& key, double value);
[[nodiscard]] Status set(const TextKey& key, const QString& value);
// Removes the key, so that it reads as its default again.
[[nodiscard]] Status reset(const TextKey& key);

// ---- By stored name, for the `defaults` verb and the shortcut dictionaries ("hotkey.N"). ----
// The whole document (empty when absent or unreadable).
QJsonObject all();
// Fails, naming the file and why, when a store is there but cannot be read (no permission, a
// folder or a pipe in its place): reads then give the defaults, and every write is refused so
// that what the file holds is never replaced by them.
[[nodiscard]] Status readable();
// The stored value, or an undefined QJsonValue when absent.
QJsonValue value(const QString& name);
bool contains(const QString& name);
[[nodiscard]] Status setValue(const QString& name, const QJsonValue& value);
[[nodiscard]] Status remove(const QString& name);

AfterCapture afterCapture();
ImageFormat imageFormat();
// The stored prefix without surrounding white space; "Orvindel" when that leaves nothing.
QString filePrefix();
// 30 or 60; anything else stored reads as 60.
int frameRate();

// "<prefix> <time stamp>.<png|jpg>"
QString screenshotName();

// A one-line notice about the store (for example a damaged file that was moved aside), given out
// once per process; empty when there is nothing to say.
QString takeNotice();

}  // namespace Prefs
