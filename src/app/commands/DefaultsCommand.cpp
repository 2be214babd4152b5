#include "app/commands/CommandSupport.h"
#include "app/commands/Commands.h"
#include "store/Prefs.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace commands {
namespace {

const QString kUsage =
    "orvindel defaults read [KEY] | write KEY -bool|-int|-float|-string VALUE | delete KEY";

QString show(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Bool: return v.toBool() ? "true" : "false";
    case QJsonValue::Double: return QString::number(v.toDouble(), 'g', 17);
    case QJsonValue::String: return v.toString();
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Indented)).trimmed();
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Indented)).trimmed();
    default: return "null";
    }
}

// The typed value of a `write`, or an undefined value when the text does not parse as the type.
QJsonValue parseTyped(const QString& type, const QString& text) {
    if (type == "-bool" || type == "-boolean") {
        const QString t = text.toLower();
        if (t == "true" || t == "yes" || t == "1") return true;
        if (t == "false" || t == "no" || t == "0") return false;
        return QJsonValue(QJsonValue::Undefined);
    }
    bool ok = false;
    if (type == "-int" || type == "-integer") {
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
    if (args.isEmpty()) return cli::misuse("missing read, write or delete", kUsage);
    if (cli::wantsHelp(args)) return cli::help(kUsage);
    const QString op = args[0];
    if (op == "read" && args.size() <= 2) {
        if (args.size() == 1) {
            cli::out(QString::fromUtf8(QJsonDocument(Prefs::all()).toJson(QJsonDocument::Indented)).trimmed());
            return cli::kOk;
        }
        if (!Prefs::contains(args[1])) return cli::fail(QString("The key '%1' is not set.").arg(args[1]));
        cli::out(show(Prefs::value(args[1])));
        return cli::kOk;
    }
    if (op == "write" && args.size() == 4) {
        const QJsonValue v = parseTyped(args[2], args[3]);
        if (v.isUndefined()) {
            static const QStringList types = {"-bool", "-boolean", "-int", "-integer", "-float", "-double", "-string"};
            if (!types.contains(args[2])) return cli::misuse(QString("unknown type '%1'").arg(args[2]), kUsage);
            return cli::misuse(QString("'%1' is not a valid %2 value; nothing was written").arg(args[3], args[2]), kUsage);
        }
        if (!Prefs::set(args[1], v)) return cli::fail(QString("Cannot write the preferences file %1.").arg(Prefs::storePath()));
        return cli::kOk;
    }
    if (op == "delete" && args.size() == 2) {
        if (!Prefs::contains(args[1])) return cli::fail(QString("The key '%1' is not set.").arg(args[1]));
        if (!Prefs::remove(args[1])) return cli::fail(QString("Cannot write the preferences file %1.").arg(Prefs::storePath()));
        return cli::kOk;
    }
    return cli::misuse("wrong arguments", kUsage);
}

}  // namespace commands
