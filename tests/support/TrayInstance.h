#pragma once

#include <QProcess>

// The real program started as `orvindel` (path from ORV_BINARY), ready once it answers on its
// socket; told to quit, and killed only if it does not, when the object goes.
class TrayInstance {
public:
    TrayInstance();
    ~TrayInstance();
    TrayInstance(const TrayInstance&) = delete;
    TrayInstance& operator=(const TrayInstance&) = delete;

    QProcess process;
    bool ready = false;
};
