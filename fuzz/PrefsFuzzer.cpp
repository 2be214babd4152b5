// The preferences file as anyone could have left it: the bytes become the store's content in a
// private config folder, then the whole document and every typed read are taken. Each typed value
// must lie inside its key's limits (or be its default), the accessors must keep their promises
// (a prefix that is a one-line name, a frame rate of 30 or 60), and a document that parses must
// read back as the same keys by name.
#include "store/BackdropPrefs.h"
#include "store/Prefs.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool holds) {
    if (!holds) std::abort();
}

bool inside(qint64 v, const Prefs::IntKey& key) { return (v >= key.min && v <= key.max) || v == key.fallback; }
bool inside(double v, const Prefs::RealKey& key) { return v >= key.min && v <= key.max; }

// The store's folder, made once: every input replaces the file there (a new file each time, as
// every writer does, so that no earlier reading is taken for this one).
const QString& folder() {
    static QTemporaryDir home;
    static const QString path = [] {
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        // A damaged file is reported on every input otherwise.
        QLoggingCategory::setFilterRules("orvindel.*.warning=false");
        const QString f = QFileInfo(Prefs::storePath()).absolutePath();
        require(QDir().mkpath(f));
        return f;
    }();
    return path;
}

void place(const QByteArray& content) {
    const QString store = Prefs::storePath();
    QFile next(store + ".next");
    require(next.open(QIODevice::WriteOnly | QIODevice::Truncate));
    require(next.write(content) == content.size());
    next.close();
    require(::rename(QFile::encodeName(next.fileName()).constData(), QFile::encodeName(store).constData()) == 0);
}

// A damaged document is moved aside; those copies would pile up over a run.
void clearAside() {
    QDir dir(folder());
    for (const QString& name : dir.entryList({"defaults.json.corrupt-*"}, QDir::Files)) dir.remove(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    folder();
    place(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    const QJsonObject doc = Prefs::all();
    for (auto it = doc.begin(); it != doc.end(); ++it) require(Prefs::value(it.key()) == it.value());

    using namespace Prefs::Keys;
    for (const Prefs::IntKey* key : allInt) require(inside(Prefs::get(*key), *key));
    for (const Prefs::RealKey* key : allReal) require(inside(Prefs::get(*key), *key));
    for (const Prefs::BoolKey* key : allBool) {
        const QJsonValue v = doc.value(key->name);
        require(Prefs::get(*key) == (v.isBool() ? v.toBool() : key->fallback));
    }
    for (const Prefs::TextKey* key : allText) {
        const QJsonValue v = doc.value(key->name);
        require(Prefs::get(*key) == (v.isString() ? v.toString() : QString::fromUtf8(key->fallback)));
    }
    for (quint32 action = 1; action <= 6; ++action) {
        const QJsonObject shortcut = Prefs::value(hotkey(action)).toObject();
        require(inside(Prefs::read(hotkeyCode, shortcut.value(hotkeyCode.name)), hotkeyCode));
        require(inside(Prefs::read(hotkeyModifiers, shortcut.value(hotkeyModifiers.name)), hotkeyModifiers));
    }

    const int after = int(Prefs::afterCapture());
    require(after >= 0 && after <= 2);
    require(Prefs::frameRate() == 30 || Prefs::frameRate() == 60);
    const QString prefix = Prefs::filePrefix();
    require(!prefix.isEmpty() && prefix == prefix.trimmed());
    for (const QChar ch : prefix)
        require(ch != '/' && ch != ':' && ch.category() != QChar::Other_Control &&
                ch.category() != QChar::Separator_Line && ch.category() != QChar::Separator_Paragraph);
    const QString name = Prefs::screenshotName();
    require(name.startsWith(prefix + ' ') && !name.contains('/'));

    const BackdropPrefs backdrop = BackdropPrefs::automatic();
    require(inside(backdrop.padding, backdropPadding) && inside(backdrop.radius, backdropRadius));
    require(backdrop.customColor.isValid() && backdrop.customColor.alpha() == 255);
    require(backdrop.style >= backdropStyle.min && backdrop.style <= backdropStyle.max);

    (void)Prefs::takeNotice();
    clearAside();
    return 0;
}
