#include "platform/ModuleLoader.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace platform {

Result<void*> loadModuleEntry(const QString& fileName, const char* entry) {
    // Only ever relative to the program: an installed program must not look into the build tree
    // it came from, which may since belong to someone else.
    if (!QCoreApplication::instance())
        return Result<void*>::failure(
            QString("the module %1 cannot be found before the application starts").arg(fileName));
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {dir + "/" + fileName, dir + "/" ORV_MODULE_DIR "/" + fileName};
    QStringList tried;
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path)) continue;
        QLibrary lib(path);  // stays loaded for the life of the process
        if (QFunctionPointer f = lib.resolve(entry)) {
            qCDebug(lcPlatform, "module %s", qUtf8Printable(path));
            return reinterpret_cast<void*>(f);
        }
        qCDebug(lcPlatform, "module %s not loaded: %s", qUtf8Printable(path), qUtf8Printable(lib.errorString()));
        tried << lib.errorString();
    }
    if (tried.isEmpty())
        return Result<void*>::failure(
            QCoreApplication::translate("ModuleLoader", "the module %1 is not installed").arg(fileName));
    return Result<void*>::failure(QCoreApplication::translate("ModuleLoader", "the module %1 could not be loaded (%2)")
                                      .arg(fileName, tried.join("; ")));
}

}  // namespace platform
