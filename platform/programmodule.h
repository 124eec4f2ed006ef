#pragma once

#include <QFunctionPointer>
#include <QString>

namespace calvora {

// A function of one of the program's own modules (libcalvora_http.so, libcalvora_calendar.so),
// loading the module on first use. The module is looked for beside the program (the build tree),
// one folder up (the tests and benchmarks in their own folders of the build tree) and in
// ../lib/calvora (an installed program, whatever its prefix): only places as trusted as the
// program itself, never a path fixed at build time. Null, with the reason in *why ("the
// program's HTTP module (libcalvora_http.so) is missing"), when it cannot be had.
QFunctionPointer ProgramModuleFunction(const QString& fileName, const char* function,
                                       const QString& what, QString* why);

// Where a module of a program installed in a prefix lies, for the program in `programFolder`.
QString InstalledModule(const QString& programFolder, const QString& fileName);

}  // namespace calvora
