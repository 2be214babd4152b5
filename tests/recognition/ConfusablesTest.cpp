// Key prefixes read with confusable characters, put right.
#include "recognition/Confusables.h"

#include <gtest/gtest.h>

namespace {

TEST(Confusables, KeyPrefixesReadWithLookAlikeCharactersArePutRight) {
    struct Row {
        const char* read;
        const char* repaired;
    };
    const Row rows[] = {
        {"key Alza SyD-9tSrke72", "key AIza SyD-9tSrke72"},
        {"AKlAIOSFODNN7EXAMPLE", "AKIAIOSFODNN7EXAMPLE"},
        {"AKIAlOSFODNN7EXAMPLE ok", "AKIAIOSFODNN7EXAMPLE ok"},
        {"curl 'Key: sk live 4eC39Hq'", "curl 'Key: sk_live_4eC39Hq'"},
        {"GITHUB_TOKEN=ghp Alb2C3", "GITHUB_TOKEN=ghp_Alb2C3"},
        {"AS1A4EXAMPLEKEY", "ASIA4EXAMPLEKEY"},
        // Strokes no key alphabet holds, and an access key ID with its second letter off.
        {"key AIzaSyD-a7eZSWOj|KFMBWY", "key AIzaSyD-a7eZSWOjlKFMBWY"},
        {"eyJhbGciOiJ9.eyJzdWIi.dozjgNryP4J3j/VmNH ok", "eyJhbGciOiJ9.eyJzdWIi.dozjgNryP4J3jlVmNH ok"},
        {"key is AAIAIOSFODNN7EXAMPLE for", "key is AKIAIOSFODNN7EXAMPLE for"},
        {"AKTAT44QH8DHBEXAMPLE", "AKIAT44QH8DHBEXAMPLE"},
        {"Session eyJhbGciOiJ9.ey}zdWIiOilx.dozjgNryP4)3jVm", "Session eyJhbGciOiJ9.eylzdWIiOilx.dozjgNryP4l3jVm"},
        {"AAIAIOSFODNN7EXAMPLE2 and ABCDIOSFODNN7EXAMPLE", "AAIAIOSFODNN7EXAMPLE2 and ABCDIOSFODNN7EXAMPLE"},
        {"path src/server/config.py", "path src/server/config.py"},
        // Only where a prefix opens a token, and nothing else is touched.
        {"Alzheimer and alza", "Alzheimer and alza"},
        {"BAKlA and the lOl", "BAKlA and the lOl"},
        {"plain words stay", "plain words stay"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.read);
        const QString read = QString::fromLatin1(r.read);
        const QString got = Confusables::repaired(read);
        EXPECT_EQ(got, QString::fromLatin1(r.repaired));
        EXPECT_EQ(got.size(), read.size());
    }
}

// Copied text: a repair stands only where the privacy rules then find a key.
TEST(Confusables, CopiedTextHoldsKeysAsPublishedAndEverythingElseAsRead) {
    struct Row {
        const char* read;
        const char* copied;
    };
    const Row rows[] = {
        {"maps key AlzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY ok", "maps key AIzaSyD-9tSrke72PouQMnMX-a7eZSW0jkFMBWY ok"},
        {"GITHUB_TOKEN=ghp A1b2C3d4E5f6G7h8I9j0K1l2M3n4o5P6q7R8",
         "GITHUB_TOKEN=ghp_A1b2C3d4E5f6G7h8I9j0K1l2M3n4o5P6q7R8"},
        {"the access key is AAIAIOSFODNN7EXAMPLE for", "the access key is AKIAIOSFODNN7EXAMPLE for"},
        // Repairs that leave no key behind are not made.
        {"key Alza SyD-9tSrke72", "key Alza SyD-9tSrke72"},
        {"ghp 12 and AKlA", "ghp 12 and AKlA"},
        {"plain words stay", "plain words stay"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.read);
        EXPECT_EQ(Confusables::keysAsFound(QString::fromLatin1(r.read)).toStdString(), r.copied);
    }
}

}  // namespace
