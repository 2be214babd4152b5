// `orvindel VERB` against the real tray program while it is stopped (SIGSTOP), as a stuck or
// overloaded tray looks to its clients: exactly the verbs answered as done make captures.
#include "support/StoredPrefs.h"
#include "support/TempHome.h"
#include "support/TrayInstance.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <signal.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

class Clients {
public:
    // Starts `count` clients asking for `verb` at once.
    Clients(int count, const QString& verb) {
        for (int i = 0; i < count; ++i) {
            list.push_back(std::make_unique<QProcess>());
            list.back()->start(qEnvironmentVariable("ORV_BINARY"), {verb});
        }
    }
    bool allEnded(int withinMs) {
        return QTest::qWaitFor(
            [&] {
                return std::all_of(list.begin(), list.end(),
                                   [](const auto& p) { return p->state() == QProcess::NotRunning; });
            },
            withinMs);
    }
    int exitedWith(int status) const {
        return int(std::count_if(list.begin(), list.end(), [&](const auto& p) {
            return p->exitStatus() == QProcess::NormalExit && p->exitCode() == status;
        }));
    }
    std::vector<std::unique_ptr<QProcess>> list;
};

}  // namespace

class StoppedTray : public ::testing::Test {
protected:
    void SetUp() override {
        storePref("autoSave", true);
        storePref("playSound", false);
        storePref("afterCapture", 2);
    }
    int files() const { return int(QDir(home.file("Pictures/Orvindel")).entryList(QDir::Files).size()); }
    // The files once no more have come for a while.
    int settledFiles() {
        int seen = -1;
        while (seen != files()) {
            seen = files();
            QTest::qWait(2500);
        }
        return seen;
    }
    void signal(TrayInstance& tray, int sig) { ASSERT_EQ(::kill(pid_t(tray.process.processId()), sig), 0); }

    TempHome home;
};

// Stopped for longer than the clients wait: each says that the tray did not answer and that its
// verb was not run, and the tray, resumed, runs none of them.
TEST_F(StoppedTray, ClientsThatGaveUpHaveNothingRunWhenItResumes) {
    TrayInstance tray;
    ASSERT_TRUE(tray.ready);
    signal(tray, SIGSTOP);
    Clients clients(8, "full");
    const bool ended = clients.allEnded(40000);
    signal(tray, SIGCONT);
    ASSERT_TRUE(ended);
    EXPECT_EQ(clients.exitedWith(1), 8);
    for (const auto& p : clients.list) {
        const QString err = QString::fromLocal8Bit(p->readAllStandardError());
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.contains("did not answer") && err.contains("'full' was not run")) << err.toStdString();
    }
    EXPECT_EQ(settledFiles(), 0);

    // Resumed, it answers and captures again, once per verb.
    EXPECT_EQ(runOrvindel({"full"}).exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return files() >= 1; }, 10000));
    EXPECT_EQ(settledFiles(), 1);
}

// Stopped for less than the clients wait: every verb is answered once it resumes, and each makes
// exactly one capture.
TEST_F(StoppedTray, ClientsStillWaitingAreEachServedOnce) {
    TrayInstance tray;
    ASSERT_TRUE(tray.ready);
    signal(tray, SIGSTOP);
    Clients clients(5, "full");
    QTest::qWait(3000);
    signal(tray, SIGCONT);
    ASSERT_TRUE(clients.allEnded(30000));
    EXPECT_EQ(clients.exitedWith(0), 5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return files() >= 5; }, 30000));
    EXPECT_EQ(settledFiles(), 5);
}
