#include "shell/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace Translations {
namespace {

// Where the build puts the compiled catalogues (see this folder's CMakeLists.txt).
constexpr const char* kResourceFolder = ":/i18n";

QPointer<QTranslator>& own() {
    static QPointer<QTranslator> t;
    return t;
}

QPointer<QTranslator>& qt() {
    static QPointer<QTranslator> t;
    return t;
}

void drop(QPointer<QTranslator>& slot) {
    if (!slot) return;
    QCoreApplication::removeTranslator(slot);
    delete slot.data();
}

}  // namespace

bool install(const QLocale& locale) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    drop(own());
    drop(qt());
    // "C" (LANG=C, LC_ALL=POSIX) means untranslated, whatever LANGUAGE lists, as gettext has it.
    if (locale.language() == QLocale::C) return false;

    // The first language of the user's list that has a catalogue wins; English, the program's
    // own, ends the search (LANGUAGE=en:de means English).
    QString chosen;
    for (const QString& name : locale.uiLanguages()) {
        const QLocale wanted(name);
        if (wanted.language() == QLocale::English || wanted.language() == QLocale::C) break;
        auto* mine = new QTranslator(app);
        if (mine->load(wanted, "orvindel", "_", kResourceFolder) && !mine->isEmpty()) {
            QCoreApplication::installTranslator(mine);
            own() = mine;
            chosen = name;
            break;
        }
        delete mine;
    }
    if (chosen.isEmpty()) return false;
    auto* base = new QTranslator(app);
    if (base->load(QLocale(chosen), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(base);
        qt() = base;
    } else {
        delete base;
    }
    return true;
}

}  // namespace Translations
