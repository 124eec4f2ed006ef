#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "core/expected.h"
#include "core/outcome.h"

namespace calvora {

enum class ModuleFailure {
    Ok,
    Missing,     // in none of the places the program looks
    CannotLoad,  // there, but not a module of this program that loads
};
// `where` is the module's file name, the description why it cannot be had.
using ModuleOutcome = Outcome<ModuleFailure>;

// Where the program in `programFolder` looks for its modules: an installed program in its
// prefix's libdir (calvora/ under it, as installed); one in the build tree beside itself, or one
// folder up for the tests and benchmarks in folders of their own. Only places as trusted as the
// program itself.
QStringList ModuleFolders(const QString& programFolder);

// The root object of one of the program's own Qt plugins (libcalvora_http.so), loaded on first
// use from ModuleFolders and kept to the end of the run: its code may still be running when a
// caller ends. Missing or CannotLoad otherwise, naming `what` ("HTTP module") for a person.
Expected<QObject*, ModuleOutcome> LoadProgramModule(const QString& fileName, const QString& what);

// The same, as the interface the module offers.
template <class Interface>
Expected<Interface*, ModuleOutcome> ProgramModule(const QString& fileName, const QString& what) {
    Expected<QObject*, ModuleOutcome> root = LoadProgramModule(fileName, what);
    if (!root) return makeUnexpected(root.error());
    if (auto* module = qobject_cast<Interface*>(*root)) return module;
    return makeUnexpected(
        ModuleOutcome::failure(ModuleFailure::CannotLoad, fileName.toStdString(),
                               QStringLiteral("the program's %1 (%2) is of another version")
                                   .arg(what, fileName)
                                   .toStdString()));
}

}  // namespace calvora
