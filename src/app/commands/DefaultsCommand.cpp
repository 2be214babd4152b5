/*
 * Reads, writes and deletes single preferences from the command line. The parser separates the
 * plain words (operation and key) from the type option, whose argument is the value to store; the
 * operation and the number of words and types then choose the branch. Each branch returns on its
 * own, and any combination that fits none of them ends as misuse. Text becomes a typed JSON value
 * on the way in and is turned back into text on the way out.
 */
#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "store/Prefs.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace commands {
namespace {

// Only marked for translation here; the lookup happens in defaults(), once the application exists.
const char* const kUsageText =
    QT_TRANSLATE_NOOP("Verbs", "orvindel defaults read [KEY] | write KEY -bool|-int|-float|-string VALUE | delete KEY");

// Strings come out bare, without JSON quotes, so a script can use them directly.
QString show(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Bool: return v.toBool() ? "true" : "false";
    // 17 significant digits are enough to read back the same double. The price is that 0.1 shows
    // as 0.10000000000000001, while 5 stays "5".
    case QJsonValue::Double: return QString::number(v.toDouble(), 'g', 17);
    case QJsonValue::String: return v.toString();
    case QJsonValue::Object:
        // toJson ends with a newline and cli::out adds its own, hence the trimming.
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Indented)).trimmed();
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Indented)).trimmed();
    default: return "null";
    }
}

// The typed value of a `write`, or an undefined value when the text does not parse as the type.
QJsonValue parseTyped(const QString& type, const QString& text) {
    // The type is expected with its leading dash, and an unknown type falls through to undefined.
    if (type == "-bool" || type == "-boolean") {
        const QString t = text.toLower();
        if (t == "true" || t == "yes" || t == "1") return true;
        if (t == "false" || t == "no" || t == "0") return false;
        return QJsonValue(QJsonValue::Undefined);
    }
    bool ok = false;
    if (type == "-int" || type == "-integer") {
        // The whole text must be a decimal integer: "12" passes, "1.5" and "12px" do not.
        const qint64 n = text.toLongLong(&ok);
        return ok ? QJsonValue(n) : QJsonValue(QJsonValue::Undefined);
    }
    if (type == "-float" || type == "-double") {
        const double d = text.toDouble(&ok);
        return ok && std::isfinite(d) ? QJsonValue(d) : QJsonValue(QJsonValue::Undefined);
    }
    if (type == "-string") return text;
    return QJsonValue(QJsonValue::Undefined);
}

}  // namespace

int defaults(const QStringList& args) {
    // The types keep their one-dash form (`write KEY -bool true`): single-dash words are options.
    const QString kUsage = QCoreApplication::translate("Verbs", kUsageText);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QList<QCommandLineOption> types;
    for (const char* type : {"bool", "boolean", "int", "integer", "float", "double", "string"})
        types.append(QCommandLineOption(type, type, "VALUE"));
    parser.addOptions(types);
    if (const std::optional<int> done = cli::parse(parser, args, kUsage)) return *done;
    const QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        return cli::misuse(QCoreApplication::translate("Verbs", "missing read, write or delete"), kUsage);
    const QString op = words[0];
    // Collected in the order of `types`, not as typed. A type given twice is listed once, and
    // value() then yields its last value; two different types make two entries, which the write
    // branch refuses.
    QStringList given;
    for (const QCommandLineOption& t : types)
        if (parser.isSet(t)) given << t.names().first();
    // A type beside another operation is refused instead of being ignored, so a forgotten "write"
    // is noticed.
    if (op != "write" && !given.isEmpty())
        return cli::misuse(QCoreApplication::translate("Verbs", "-%1 belongs to write").arg(given.first()), kUsage);
    if (op == "read" && words.size() <= 2) {
        // Defaults shown for a file that could not be read would pass for what it holds.
        if (Status s = Prefs::readable(); !s) return cli::fail(s.error());
        if (words.size() == 1) {
            // A local copy: hiding the entry changes the listing and not the stored preferences.
            QJsonObject all = Prefs::all();
            // A permission of the desktop's, not a setting: a listing pasted into a bug report
            // should not carry it. Read by name it is there.
            if (all.contains(Prefs::Keys::screenShareToken.name))
                all[Prefs::Keys::screenShareToken.name] = QStringLiteral("(hidden; read it by name)");
            cli::out(QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Indented)).trimmed());
            return cli::kOk;
        }
        // An unset key is a failure with status 1, so a script can tell it from a stored null,
        // which prints "null" with status 0.
        if (!Prefs::contains(words[1]))
            return cli::fail(QCoreApplication::translate("Verbs", "The key '%1' is not set.").arg(words[1]));
        cli::out(show(Prefs::value(words[1])));
        return cli::kOk;
    }
    // For `write KEY -int 5` the words are "write" and "KEY", `given` holds "int", and the parser
    // keeps "5" as that option's value.
    if (op == "write" && words.size() == 2 && given.size() == 1) {
        // Option names are stored without the dash that parseTyped and the message use.
        const QString type = "-" + given.first();
        const QString text = parser.value(given.first());
        const QJsonValue v = parseTyped(type, text);
        if (v.isUndefined())
            return cli::misuse(QCoreApplication::translate("Verbs", "'%1' is not a valid %2 value; nothing was written")
                                   .arg(text, type),
                               kUsage);
        if (Status s = Prefs::setValue(words[1], v); !s) return cli::fail(s.error());
        return cli::kOk;
    }
    if (op == "delete" && words.size() == 2) {
        // Checked before the lookup, so that an unreadable file is reported as such and not as an
        // unset key.
        if (Status s = Prefs::readable(); !s) return cli::fail(s.error());
        if (!Prefs::contains(words[1]))
            return cli::fail(QCoreApplication::translate("Verbs", "The key '%1' is not set.").arg(words[1]));
        if (Status s = Prefs::remove(words[1]); !s) return cli::fail(s.error());
        return cli::kOk;
    }
    // Reached by an unknown operation, a wrong number of words, or a write without exactly one
    // type.
    return cli::misuse(QCoreApplication::translate("Verbs", "wrong arguments"), kUsage);
}

}  // namespace commands
