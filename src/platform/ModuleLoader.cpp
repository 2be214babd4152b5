#include "platform/ModuleLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace platform {

Result<void*> loadModuleEntry(const QString& fileName, const char* entry, const QString& builtPath) {
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    const QStringList candidates = {dir + "/" + fileName, dir + "/../lib/orvindel/" + fileName, builtPath};
    QStringList tried;
    for (const QString& path : candidates) {
        if (path.isEmpty() || !QFileInfo::exists(path)) continue;
        QLibrary lib(path);  // stays loaded for the life of the process
        if (QFunctionPointer f = lib.resolve(entry)) return reinterpret_cast<void*>(f);
        tried << lib.errorString();
    }
    if (tried.isEmpty()) return Result<void*>::failure(QString("the module %1 is not installed").arg(fileName));
    return Result<void*>::failure(QString("the module %1 could not be loaded (%2)").arg(fileName, tried.join("; ")));
}

}  // namespace platform
