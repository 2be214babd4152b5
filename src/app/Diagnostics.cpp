#include "app/Diagnostics.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace Diagnostics {
namespace {

constexpr char kOurs[] = "orvindel.";
constexpr size_t kOursLength = sizeof(kOurs) - 1;

QtMessageHandler qtHandler = nullptr;

void write(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const char* category = context.category;
    if (!category || std::strncmp(category, kOurs, kOursLength) != 0) return qtHandler(type, context, message);
    QByteArray line = "orvindel: ";
    // A warning is a sentence of its own; a debug line says which category to look for.
    if (type == QtDebugMsg || type == QtInfoMsg) {
        line += category + kOursLength;
        line += ": ";
    }
    line += message.toLocal8Bit();
    line += '\n';
    // One write per line (standard error is unbuffered), so lines of several threads never mix.
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

}  // namespace

void install() {
    if (!qEnvironmentVariableIsEmpty("QT_MESSAGE_PATTERN")) return;  // Qt's own output follows it
    qtHandler = qInstallMessageHandler(write);
}

}  // namespace Diagnostics
