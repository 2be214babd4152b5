#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>

// Points HOME and the XDG folders into a fresh temporary folder for the lifetime of the object,
// so that tests never read or write a person's real preferences, pictures or videos.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
    std::map<QByteArray, std::pair<bool, QByteArray>> saved_;
};

// Runs the orvindel binary (path from ORV_BINARY) with arguments; returns exit code and output.
struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};
ProcessResult runOrvindel(const QStringList& args, int timeoutMs = 60000);

// What the system says when a file is created in `folder` ("Permission denied" …), or an
// empty string when it can be: the cause a failed save there must give.
QString whyNoFileIn(const QString& folder);

// Folder for images a person should look at after the run (ORV_ARTIFACTS), created on demand.
QString artifactsDir();

// Readable QString values in test failure messages.
#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
