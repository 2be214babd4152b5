// The single-instance channel with real sockets in this process: the tray's side listens on the
// main thread, and a tray that is stopped (or busy) is one whose event loop does not run.
#include "app/InstanceChannel.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using Outcome = InstanceChannel::Outcome;
using ReplyKind = InstanceChannel::ReplyKind;

// A private runtime folder and display for the channel's socket and lock.
class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        savedDisplay_ = qgetenv("DISPLAY");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        qputenv("DISPLAY", ":93");
    }
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
        qputenv("DISPLAY", savedDisplay_);
    }
    // Listens as the tray does, counting the verbs it runs.
    void listen() {
        ASSERT_TRUE(tray.listen().ok());
        tray.onVerb = [this](const QString& verb) { ran << verb; };
    }
    // Runs `send` on a thread of its own while the tray's loop runs here.
    InstanceChannel::Sent sendServed(const std::function<InstanceChannel::Sent()>& send) {
        InstanceChannel::Sent sent;
        std::atomic<bool> done = false;
        std::thread client([&] {
            sent = send();
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 30000));
        client.join();
        QTest::qWait(200);  // the verb runs from the loop, after the client has left
        return sent;
    }

    QTemporaryDir runtime_;
    QByteArray savedRuntime_, savedDisplay_;
    InstanceChannel tray;
    QStringList ran;
};

TEST(InstanceChannelMessages, RequestsAreKnownVerbsInOneShortLine) {
    const struct {
        const char* name;
        QByteArray line;
        const char* verb;  // nullptr: refused
        const char* says;  // part of the refusal
    } cases[] = {
        {"a verb", "full", "full", nullptr},
        {"a verb with a dash", "record-area", "record-area", nullptr},
        {"the channel's own ping", "ping", "ping", nullptr},
        {"unknown verb", "frobnicate", nullptr, "unknown verb 'frobnicate'"},
        {"a known verb in capitals", "FULL", nullptr, "unknown verb 'FULL'"},
        {"a verb with a carriage return", "full\r", nullptr, "unknown verb"},
        {"a verb with a NUL after it", QByteArray("full\0", 5), nullptr, "unknown verb"},
        {"a verb with a space after it", "full ", nullptr, "unknown verb 'full '"},
        {"a verb with arguments", "shot -o /tmp/x.png", nullptr, "unknown verb"},
        {"a confirmation alone", "go", nullptr, "unknown verb 'go'"},
        {"empty", "", nullptr, "empty request"},
        {"bytes that are no text", "\xff\xfe\x01", nullptr, "unknown verb"},
        {"longer than a line may be", QByteArray(InstanceChannel::kMaxLine + 1, 'a'), nullptr, "too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<QString> parsed = InstanceChannel::parseRequest(c.line);
        ASSERT_EQ(parsed.ok(), c.verb != nullptr) << parsed.error().toStdString();
        if (c.verb) {
            EXPECT_EQ(*parsed, c.verb);
        } else {
            EXPECT_TRUE(parsed.error().contains(c.says)) << parsed.error().toStdString();
            EXPECT_FALSE(parsed.error().contains(QChar(0xfffd))) << "bytes from the peer quoted as they came";
        }
    }
    for (const QString& verb : InstanceChannel::verbs()) EXPECT_TRUE(InstanceChannel::parseRequest(verb.toLatin1()).ok());
}

TEST(InstanceChannelMessages, RepliesAreReadyRefusedOrNothingToTrust) {
    const struct {
        const char* name;
        QByteArray line;
        ReplyKind kind;
        const char* reason;
    } cases[] = {
        {"ready", "ready", ReplyKind::ready, ""},
        {"refused with its reason", "refused unknown verb 'x'", ReplyKind::refused, "unknown verb 'x'"},
        {"refused in German", "refused unbekannter Befehl „x“", ReplyKind::refused, "unbekannter Befehl „x“"},
        {"an earlier tray that ran it at once", "ok", ReplyKind::ran, ""},
        {"refused without a reason", "refused ", ReplyKind::invalid, ""},
        {"a reason with control characters", "refused \x1b[2J", ReplyKind::invalid, ""},
        {"a reason that is no text", "refused \xff\xfe", ReplyKind::invalid, ""},
        {"a reason too long", "refused " + QByteArray(InstanceChannel::kMaxReason + 1, 'x'), ReplyKind::invalid, ""},
        {"ready with more", "ready now", ReplyKind::invalid, ""},
        {"empty", "", ReplyKind::invalid, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const InstanceChannel::Reply reply = InstanceChannel::parseReply(c.line);
        EXPECT_EQ(int(reply.kind), int(c.kind));
        EXPECT_EQ(reply.reason, QString::fromUtf8(c.reason));
    }
}

TEST_F(ChannelTest, AnAnsweredVerbRunsOnce) {
    listen();
    const InstanceChannel::Sent sent = sendServed([] { return InstanceChannel::send("full", 10000); });
    EXPECT_EQ(int(sent.outcome), int(Outcome::ran));
    EXPECT_EQ(ran, QStringList{"full"});
}

// A tray that is stopped while the client waits and resumes after it left runs nothing of it;
// the client was told so. Several clients give up one after the other, as verbs bound to keys do.
TEST_F(ChannelTest, AClientThatGaveUpHasNothingRunWhenTheTrayResumes) {
    listen();
    for (const char* verb : {"full", "record-screen", "full"}) {
        const InstanceChannel::Sent sent = InstanceChannel::send(verb, 700);
        EXPECT_EQ(int(sent.outcome), int(Outcome::noAnswer)) << verb;
    }
    QTest::qWait(1000);  // the tray resumes and finds the three requests
    EXPECT_EQ(ran, QStringList{});
    // It still answers the next client.
    EXPECT_EQ(int(sendServed([] { return InstanceChannel::send("area", 10000); }).outcome), int(Outcome::ran));
    EXPECT_EQ(ran, QStringList{"area"});
}

// A tray that is busy for a while, but less than the client waits, runs the verb once.
TEST_F(ChannelTest, ABusyTrayThatAnswersInTimeRunsTheVerbOnce) {
    listen();
    InstanceChannel::Sent sent;
    std::thread client([&] { sent = InstanceChannel::send("full", 10000); });
    QThread::msleep(1500);  // busy: the loop does not run
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ran.isEmpty(); }, 10000));
    client.join();
    QTest::qWait(300);
    EXPECT_EQ(int(sent.outcome), int(Outcome::ran));
    EXPECT_EQ(ran, QStringList{"full"});
}

TEST_F(ChannelTest, UnknownVerbsAreRefusedWithTheReason) {
    listen();
    const InstanceChannel::Sent sent = sendServed([] { return InstanceChannel::send("frobnicate", 10000); });
    EXPECT_EQ(int(sent.outcome), int(Outcome::refused));
    EXPECT_TRUE(sent.reason.contains("unknown verb 'frobnicate'")) << sent.reason.toStdString();
    EXPECT_EQ(ran, QStringList{});
}

// A client waiting for a tray still starting tries to connect again, but sends its request once:
// against a tray that takes the connection and never answers, one request arrives in all.
TEST_F(ChannelTest, ARequestIsSentOnceToATrayThatListens) {
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(InstanceChannel::socketPath()));
    QList<QLocalSocket*> clients;
    QObject::connect(&silent, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* c = silent.nextPendingConnection()) clients << c;
    });
    const InstanceChannel::Sent sent =
        sendServed([] { return InstanceChannel::sendWhenListening("full", 8000, 2500); });
    EXPECT_EQ(int(sent.outcome), int(Outcome::noAnswer));
    EXPECT_EQ(clients.size(), 1);
    QByteArray received;
    for (QLocalSocket* c : clients) received += c->readAll();
    EXPECT_EQ(received, "full\n");
}

TEST_F(ChannelTest, AVerbWaitsForATrayThatStartsListeningLater) {
    InstanceChannel::Sent sent;
    std::atomic<bool> done = false;
    std::thread client([&] {
        sent = InstanceChannel::sendWhenListening("full", 15000, 10000);
        done = true;
    });
    QTest::qWait(800);
    listen();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 20000));
    client.join();
    QTest::qWait(200);
    EXPECT_EQ(int(sent.outcome), int(Outcome::ran));
    EXPECT_EQ(ran, QStringList{"full"});
}

// What the tray does with each exchange another process may start: only a request followed by
// the confirmation runs, and then once.
TEST_F(ChannelTest, OnlyAConfirmedRequestRuns) {
    listen();
    const struct {
        const char* name;
        QByteArray sent;
        bool closeAfter;          // hang up once it is sent
        const char* answerStarts;  // what the tray says first
        int runs;
    } cases[] = {
        {"a request and its confirmation", "full\ngo\n", false, "ready", 1},
        {"a request, then hanging up", "full\n", true, "ready", 0},
        {"a request and its confirmation, then hanging up", "full\ngo\n", true, "ready", 1},
        {"a confirmation given twice", "full\ngo\ngo\n", false, "ready", 1},
        {"a second request after the confirmation", "full\ngo\nfull\ngo\n", false, "ready", 1},
        {"an unknown verb confirmed", "frobnicate\ngo\n", false, "refused unknown verb 'frobnicate'", 0},
        {"two requests", "full\nfull\n", false, "ready\nrefused", 0},
        {"a request without its newline", "full", true, "", 0},
        {"a line too long", QByteArray(500, 'f') + "\ngo\n", false, "refused request too long", 0},
        {"no newline in many bytes", QByteArray(5000, 'f'), false, "refused request too long", 0},
        {"a NUL inside", QByteArray("full\0\ngo\n", 9), false, "refused unknown verb", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        QLocalSocket peer;
        peer.connectToServer(InstanceChannel::socketPath());
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer.state() == QLocalSocket::ConnectedState; }, 5000));
        peer.write(c.sent);
        peer.flush();
        QByteArray answer;
        if (c.closeAfter) {
            QTest::qWait(50);
            peer.abort();
            QTest::qWait(300);
        } else {
            (void)QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 1500);
            answer = peer.readAll();
            EXPECT_TRUE(answer.startsWith(c.answerStarts)) << answer.toStdString();
            QTest::qWait(100);
        }
        EXPECT_EQ(ran.size(), c.runs) << ran.join(' ').toStdString();
    }
}
