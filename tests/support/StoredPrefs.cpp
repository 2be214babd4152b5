/*
 * Hands each change to Prefs and turns a failed Status into a non-fatal failure naming the
 * preference, so the calling test runs on.
 */
#include "support/StoredPrefs.h"

#include "store/Prefs.h"

#include <gtest/gtest.h>

void storePref(const QString& name, const QJsonValue& value) {
    const Status written = Prefs::setValue(name, value);
    EXPECT_TRUE(written.ok()) << name.toStdString() << ": " << written.error().toStdString();
}

void removePref(const QString& name) {
    const Status written = Prefs::remove(name);
    EXPECT_TRUE(written.ok()) << name.toStdString() << ": " << written.error().toStdString();
}
