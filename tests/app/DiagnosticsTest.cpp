// What the program says on standard error besides its results: every diagnostic behind one
// prefix, debug lines only when asked for, a pattern of the person's own taking precedence, and
// the verbs' one-line failure messages exactly as scripts read them.
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

ProcessResult runWith(const QStringList& args, const std::map<QString, QString>& env) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove("QT_LOGGING_RULES");
    e.remove("QT_MESSAGE_PATTERN");
    for (const auto& [name, value] : env) e.insert(name, value);
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(qEnvironmentVariable("ORV_BINARY"), args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

}  // namespace

TEST(Diagnostics, OnePrefixDebugOnRequestAndVerbFailuresUnchanged) {
    const QString notSet = "orvindel: The key 'autoSave' is not set.";
    struct Case {
        const char* name;
        QByteArray store;  // the preferences file the verb finds
        std::map<QString, QString> env;
        QStringList lines;  // standard error, line by line; a trailing "…" matches any rest of the line
    } cases[] = {
        {"a sound store and no rules: only the failure line", "{\"frameRate\": 30}", {}, {notSet}},
        {"a damaged store: its warning behind the one prefix",
         "{\"autoSave\": tru",
         {},
         {"orvindel: The preferences file could not be read (…", notSet}},
        {"debug rules for every category: the category's debug lines",
         "{\"frameRate\": 30}",
         {{"QT_LOGGING_RULES", "orvindel.*.debug=true"}},
         {"orvindel: prefs: read 1 keys from …", notSet}},
        {"debug rules for another category: nothing more",
         "{\"frameRate\": 30}",
         {{"QT_LOGGING_RULES", "orvindel.capture.debug=true"}},
         {notSet}},
        {"the person's own pattern: used for diagnostics, not for the failure line",
         "{\"autoSave\": tru",
         {{"QT_MESSAGE_PATTERN", "%{type}|%{category}|%{message}"}},
         {"warning|orvindel.prefs|The preferences file could not be read (…", notSet}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString config = home.file(".config/orvindel");
        ASSERT_TRUE(QDir().mkpath(config));
        QFile store(config + "/defaults.json");
        ASSERT_TRUE(store.open(QIODevice::WriteOnly));
        store.write(c.store);
        store.close();

        const ProcessResult r = runWith({"defaults", "read", "autoSave"}, c.env);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        ASSERT_TRUE(r.err.endsWith('\n')) << r.err.toStdString();
        const QStringList lines = r.err.chopped(1).split('\n');
        ASSERT_EQ(lines.size(), c.lines.size()) << r.err.toStdString();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& want = c.lines[i];
            if (want.endsWith(u'…')) EXPECT_TRUE(lines[i].startsWith(want.chopped(1))) << lines[i].toStdString();
            else EXPECT_EQ(lines[i], want);
        }
    }
}
