#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

// Conventions shared by every `orvindel VERB`: exit 0 on success, 1 on failure with one clear line
// on standard error, 2 on misuse; --help prints the verb's usage; `--` ends the options, so a
// file named "-x.png" can be given.
namespace cli {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kMisuse = 2;

void out(const QString& text);   // a line on standard output
void warn(const QString& text);  // a line on standard error that does not end the verb
int fail(const QString& message);
int misuse(const QString& message, const QString& usage);
int help(const QString& usage);

// Parses the verb's words with `parser` (which holds the verb's options; -h/--help is added
// here). Returns the exit status when the verb is done already (help shown, or misuse said),
// nothing when it should go on.
std::optional<int> parse(QCommandLineParser& parser, const QStringList& args, const QString& usage);

// An output file the verbs may write: its extension must say PNG or JPEG (in any case), and it
// must not be one of the inputs (compared as files, so another spelling or a hard link counts).
// Nor may it be a FIFO, a device, a folder or a link to nothing (a failure, said as
// ImageFiles::checkTarget says it). Returns the status with its message, or nothing when the
// output is fine.
std::optional<int> checkOutput(const QString& output, const QStringList& inputs, const QString& usage);

}  // namespace cli
