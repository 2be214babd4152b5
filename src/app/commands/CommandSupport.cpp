#include "app/commands/CommandSupport.h"

#include <cstdio>

namespace cli {

void out(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int fail(const QString& message) {
    std::fprintf(stderr, "orvindel: %s\n", message.toLocal8Bit().constData());
    return kFailed;
}

int misuse(const QString& message, const QString& usage) {
    std::fprintf(stderr, "orvindel: %s\nusage: %s\n", message.toLocal8Bit().constData(), usage.toLocal8Bit().constData());
    return kMisuse;
}

bool wantsHelp(const QStringList& args) { return args.contains("--help") || args.contains("-h"); }

int help(const QString& usage) {
    out("usage: " + usage);
    return kOk;
}

}  // namespace cli
