/*
 * Sends a table of byte strings through FileNames::fromNative and back through toNative, and sets
 * the text beside Qt's own UTF-8 decoding to tell names that are UTF-8 from names that are not.
 */
#include "base/FileNames.h"

#include <gtest/gtest.h>

// Every name given to the program comes back as the same bytes, whatever they are; a name that
// is UTF-8 reads as its text.
TEST(FileNames, EveryByteStringSurvivesTheTripThroughText) {
    struct Row {
        const char* name;
        QByteArray bytes;
        bool utf8;
    } rows[] = {
        {"plain", "shot.png", true},
        {"accents and an emoji", "K\xc3\xa4se \xf0\x9f\x93\xb7.png", true},
        {"a lone 0xff", "in\xff.png", false},
        {"Latin-1 from an old system", "\xe9t\xe9.png", false},
        {"an encoded surrogate", "a\xed\xb3\xbf.png", false},
        {"an overlong slash",
         "a\xc0\xaf"
         "b",
         false},
        {"cut in the middle of a character", "a\xe2\x82", false},
        {"beyond the last code point", "\xf5\x80\x80\x80", false},
        {"every high byte",
         [] {
             QByteArray all;
             // The counter is an int: a char could never pass 0xff, and the loop would not end.
             for (int b = 0x80; b <= 0xff; ++b) all += char(b);
             return all;
         }(),
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString text = FileNames::fromNative(r.bytes);
        EXPECT_EQ(FileNames::toNative(text), r.bytes);
        if (r.utf8) {
            EXPECT_EQ(text, QString::fromUtf8(r.bytes));
        } else {
            // QString::fromUtf8 replaces malformed bytes with U+FFFD, which loses them, so equal
            // text here would mean the name could not come back.
            EXPECT_NE(text, QString::fromUtf8(r.bytes));
        }
    }
}
