#include "platform/programmodule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QStringList>
#include <memory>
#include <vector>

namespace calvora {

QString InstalledModule(const QString& programFolder, const QString& fileName) {
    return programFolder + QStringLiteral("/../lib/calvora/") + fileName;
}

QFunctionPointer ProgramModuleFunction(const QString& fileName, const char* function,
                                       const QString& what, QString* why) {
    // Kept loaded for the rest of the run: their code may still be running when a caller ends.
    // A QLibrary that goes does not unload its library.
    static std::vector<std::unique_ptr<QLibrary>> libraries;
    static QHash<QString, QFunctionPointer> found;
    const QString key = fileName + QLatin1Char('/') + QLatin1String(function);
    if (const auto known = found.constFind(key); known != found.cend()) return *known;
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {dir + QLatin1Char('/') + fileName,
                                    dir + QStringLiteral("/../") + fileName,
                                    InstalledModule(dir, fileName)};
    QStringList problems;
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path)) continue;
        auto library = std::make_unique<QLibrary>(path);
        if (const QFunctionPointer resolved = library->resolve(function)) {
            found.insert(key, resolved);
            libraries.push_back(std::move(library));
            return resolved;
        }
        problems << library->errorString();
    }
    *why = problems.isEmpty()
               ? QStringLiteral("the program's %1 (%2) is missing").arg(what, fileName)
               : QStringLiteral("the program's %1 cannot be loaded: %2")
                     .arg(what, problems.join(QStringLiteral("; ")));
    return nullptr;
}

}  // namespace calvora
