#pragma once

#include <QString>
#include <QStringList>

// Conventions shared by every `orvindel VERB`: exit 0 on success, 1 on failure with one clear line
// on standard error, 2 on misuse; --help prints the verb's usage.
namespace cli {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kMisuse = 2;

void out(const QString& text);  // a line on standard output
int fail(const QString& message);
int misuse(const QString& message, const QString& usage);
bool wantsHelp(const QStringList& args);
int help(const QString& usage);

}  // namespace cli
