// The catalogues: complete for every text of the sources, faithful to their placeholders, and
// chosen from the user's locale as the program does.
#include "shell/Shortcut.h"
#include "shell/Translations.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace {

struct Entry {
    QString context;
    QString source;
    QStringList translations;  // one, or every plural form
    bool finished = true;
};

std::vector<Entry> readCatalogue(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<Entry> entries;
    QXmlStreamReader xml(&file);
    QString context;
    Entry current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        const auto name = xml.name();
        if (name == u"context") context.clear();
        else if (name == u"name" && context.isEmpty()) context = xml.readElementText();
        else if (name == u"message") current = Entry{context, {}, {}, true};
        else if (name == u"source") current.source = xml.readElementText();
        else if (name == u"translation") {
            const QString type = xml.attributes().value("type").toString();
            current.finished = type.isEmpty();
            // Plural forms are children; a plain translation is the element's own text.
            QString text;
            while (!(xml.isEndElement() && xml.name() == u"translation") && !xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"numerusform") current.translations << xml.readElementText();
                else if (xml.isCharacters()) text += xml.text();
            }
            if (current.translations.isEmpty()) current.translations << text;
            entries.push_back(current);
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return entries;
}

QString sourceDir() { return qEnvironmentVariable("ORV_SOURCE_DIR"); }
QString germanCatalogue() { return sourceDir() + "/translations/orvindel_de.ts"; }

std::multiset<QString> placeholders(const QString& text) {
    std::multiset<QString> found;
    static const QRegularExpression marker(QStringLiteral("%(\\d+|n)"));
    for (const QRegularExpressionMatch& m : marker.globalMatch(text)) found.insert(m.captured());
    return found;
}

}  // namespace

// A text added to the sources without its German translation fails here: the sources are
// extracted afresh and every text must have a finished translation in the German catalogue.
TEST(Translations, GermanCatalogueTranslatesEveryTextOfTheSources) {
    QTemporaryDir scratch;
    const QString extracted = scratch.filePath("extracted.ts");
    QProcess lupdate;
    lupdate.start(ORV_LUPDATE,
                  {"-silent", "-no-obsolete", "-locations", "none", sourceDir() + "/src", "-ts", extracted});
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    std::map<std::pair<QString, QString>, Entry> german;
    for (const Entry& e : readCatalogue(germanCatalogue())) german[{e.context, e.source}] = e;
    const std::vector<Entry> texts = readCatalogue(extracted);
    ASSERT_GT(texts.size(), 100u);  // the sources were read
    for (const Entry& text : texts) {
        SCOPED_TRACE(text.context.toStdString() + ": " + text.source.toStdString());
        const auto found = german.find({text.context, text.source});
        ASSERT_NE(found, german.end()) << "no German entry; run the update_translations target and translate it";
        EXPECT_TRUE(found->second.finished);
        for (const QString& t : found->second.translations) EXPECT_FALSE(t.trimmed().isEmpty());
    }
}

// A translation that drops or invents a %1 shows the wrong file name, count or key, or none.
TEST(Translations, GermanTextsKeepTheirPlaceholders) {
    for (const Entry& e : readCatalogue(germanCatalogue())) {
        SCOPED_TRACE(e.context.toStdString() + ": " + e.source.toStdString());
        for (const QString& t : e.translations) {
            std::multiset<QString> wanted = placeholders(e.source);
            std::multiset<QString> got = placeholders(t);

            // A singular form may say "one" in words instead of %n ("das letzte Bild").
            if (e.translations.size() > 1 && t == e.translations.first()) {
                wanted.erase(QStringLiteral("%n"));
                got.erase(QStringLiteral("%n"));
            }
            EXPECT_EQ(got, wanted) << t.toStdString();
        }
    }
}

TEST(Translations, LoadedForTheLocaleAndDroppedForEnglish) {
    ASSERT_TRUE(Translations::install(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_EQ(QCoreApplication::translate("SettingsWindowController", "General"), "Allgemein");
    EXPECT_EQ(QCoreApplication::translate("OCR", "Copied text (%n lines)", nullptr, 3), "Text kopiert (3 Zeilen)");
    // The modifiers as Qt's German key names have them.
    EXPECT_EQ((Shortcut{20, 0x1200, "3"}).display(), "Strg+Umschalt+3");
    // Austrian German falls back to the German catalogue.
    ASSERT_TRUE(Translations::install(QLocale(QLocale::German, QLocale::Austria)));
    EXPECT_EQ(QCoreApplication::translate("SettingsWindowController", "General"), "Allgemein");

    for (const QLocale& english : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(english.name().toStdString());
        EXPECT_FALSE(Translations::install(english));
        EXPECT_EQ(QCoreApplication::translate("SettingsWindowController", "General"), "General");
        EXPECT_EQ((Shortcut{20, 0x1200, "3"}).display(), "Ctrl+Shift+3");
    }
    EXPECT_FALSE(Translations::install(QLocale(QLocale::Japanese)));  // no catalogue: English
    EXPECT_EQ(QCoreApplication::translate("SettingsWindowController", "General"), "General");
}

// The program's own choice from the environment, as a person's session sets it.
TEST(Translations, ProgramFollowsTheEnvironment) {
    TempHome home;
    struct Case {
        const char* name;
        const char* lang;
        const char* language;  // LANGUAGE, the list of preferred languages; empty for unset
        const char* firstWord;
    } cases[] = {
        {"German session", "de_DE.UTF-8", "", "Aufruf:"},
        {"C locale ignores LANGUAGE", "C", "de", "usage:"},
        {"English session", "en_US.UTF-8", "", "usage:"},
        {"English first in LANGUAGE", "de_DE.UTF-8", "en:de", "usage:"},
        {"a language without catalogue falls through to German", "fr_FR.UTF-8", "fr:de", "Aufruf:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("LC_ALL");
        env.remove("LC_MESSAGES");
        env.insert("LANG", c.lang);
        if (*c.language) env.insert("LANGUAGE", c.language);
        else env.remove("LANGUAGE");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("ORV_BINARY"), {"--help"});
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).startsWith(c.firstWord));
    }
}
