#pragma once

#include <QJsonValue>
#include <QString>

// Stored preferences by name, as `orvindel defaults write` and a person editing the file leave
// them: tests arrange the store this way, including values of the wrong type or out of range.
// A write that fails fails the test.
void storePref(const QString& name, const QJsonValue& value);
void removePref(const QString& name);
