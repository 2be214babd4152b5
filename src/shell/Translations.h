#pragma once

#include <QLocale>

// The program's texts in the user's language. The catalogues are built into the program; Qt's own
// catalogue (the texts of standard dialogs) comes from Qt's translations folder where installed.
namespace Translations {

// Loads the catalogues for `locale` into the running application, replacing any loaded before.
// The C and English locales keep the program's own (English) texts. Returns whether the
// program's catalogue for that language was found. Needs a QCoreApplication.
bool install(const QLocale& locale = QLocale::system());

}  // namespace Translations
