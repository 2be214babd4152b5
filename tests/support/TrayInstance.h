#pragma once

#include <QProcess>

// The real program started as `orvindel` (path from ORV_BINARY), ready once it answers on its
// socket; told to quit, and killed only if it does not, when the object goes. A shell line given to
// the constructor (such as "ulimit -f 800") runs first, in the shell that then becomes the program.
class TrayInstance {
public:
    explicit TrayInstance(const QString& shellFirst = {});
    ~TrayInstance();
    TrayInstance(const TrayInstance&) = delete;
    TrayInstance& operator=(const TrayInstance&) = delete;

    QProcess process;
    bool ready = false;
};
