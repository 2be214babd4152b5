/*
 * Starts the real program, polls its socket with "ping" for up to 15 seconds, and ends it by
 * message before force.
 */
#include "support/TrayInstance.h"

#include "app/InstanceChannel.h"

#include <QTest>

TrayInstance::TrayInstance(const QString& shellFirst) {
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (shellFirst.isEmpty())
        process.start(qEnvironmentVariable("ORV_BINARY"), {});
    else
        process.start("sh", {"-c", shellFirst + "; exec \"$0\"", qEnvironmentVariable("ORV_BINARY")});
    ready = QTest::qWaitFor([] { return InstanceChannel::forward("ping", 500); }, 15000);
}

TrayInstance::~TrayInstance() {
    // Asks first and waits up to 8 seconds, so the program can end by itself before kill() is
    // used.
    InstanceChannel::forward("quit", 2000);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 8000)) process.kill();
    process.waitForFinished(2000);
}
