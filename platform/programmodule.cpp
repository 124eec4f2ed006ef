/*
 * Finds and loads the program's plugin modules by file name. ModuleFolders gives the folders to
 * search, one for an installed program and two otherwise, and LoadProgramModule tries them in
 * order, returning the first root object that loads. A file found in no folder is Missing; one
 * found but refused everywhere is CannotLoad, with each loader's reason joined.
 */
#include "platform/programmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include "platform/programfiles.h"

namespace calvora {

QStringList ModuleFolders(const QString& programFolder) {
    if (IsInstalledProgram(programFolder)) {
        return {QDir::cleanPath(programFolder + QStringLiteral("/" CALVORA_MODULES_FROM_PROGRAM))};
    }
    // Build tree or portable copy: the program's own folder first, then its parent.
    return {programFolder, QDir::cleanPath(programFolder + QStringLiteral("/.."))};
}

Expected<QObject*, ModuleOutcome> LoadProgramModule(const QString& fileName, const QString& what) {
    QStringList problems;
    for (const QString& folder : ModuleFolders(QCoreApplication::applicationDirPath())) {
        const QString path = folder + QLatin1Char('/') + fileName;
        if (!QFileInfo::exists(path)) continue;
        // A loader that goes leaves its plugin loaded; the root object is made once a run.
        QPluginLoader loader(path);
        if (QObject* root = loader.instance()) return root;
        // A refused file does not stop the search; its reason is kept for the CannotLoad message.
        problems << loader.errorString();
    }
    if (problems.isEmpty()) {
        return makeUnexpected(ModuleOutcome::failure(
            ModuleFailure::Missing, fileName.toStdString(),
            QStringLiteral("the program's %1 (%2) is missing").arg(what, fileName).toStdString()));
    }
    return makeUnexpected(
        ModuleOutcome::failure(ModuleFailure::CannotLoad, fileName.toStdString(),
                               QStringLiteral("the program's %1 cannot be loaded: %2")
                                   .arg(what, problems.join(QStringLiteral("; ")))
                                   .toStdString()));
}

}  // namespace calvora
