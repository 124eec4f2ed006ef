#include "platform/httpfetch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>

namespace calvora {

namespace {

using StartFunction = HttpFetch* (*)(const HttpFetch::Request*, QObject*);

// Beside the program (the build tree), one folder up (the tests and benchmarks in their own
// folders of the build tree) and in ../lib/calvora (an installed program, whatever its prefix):
// only places as trusted as the program itself, never a path fixed at build time.
StartFunction loadModule(QString* why) {
    static QLibrary library;
    static StartFunction start = nullptr;
    if (start) return start;
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        dir + QStringLiteral("/libcalvora_http.so"),
        dir + QStringLiteral("/../libcalvora_http.so"),
        InstalledHttpModule(dir),
    };
    QStringList problems;
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path)) continue;
        library.setFileName(path);
        start = reinterpret_cast<StartFunction>(library.resolve("calvora_start_http_fetch"));
        if (start) return start;
        problems << library.errorString();
    }
    *why = problems.isEmpty()
               ? QStringLiteral("the program's HTTP module (libcalvora_http.so) is missing")
               : QStringLiteral("the program's HTTP module cannot be loaded: %1")
                     .arg(problems.join(QStringLiteral("; ")));
    return nullptr;
}

// A fetch that could not start. It finishes from the event loop all the same, so that callers
// handle one way of ending.
class UnstartedFetch : public HttpFetch {
  public:
    UnstartedFetch(HttpOutcome why, QObject* parent) : HttpFetch(parent) {
        QTimer::singleShot(0, this, [this, why = std::move(why)] {
            if (!m_aborted) emit finished(makeUnexpected(why));
        });
    }
    void abort() override { m_aborted = true; }

  private:
    bool m_aborted = false;
};

}  // namespace

QString InstalledHttpModule(const QString& programFolder) {
    return programFolder + QStringLiteral("/../lib/calvora/libcalvora_http.so");
}

HttpFetch* StartHttpFetch(const HttpFetch::Request& request, QObject* parent) {
    QString why;
    if (const StartFunction start = loadModule(&why)) return start(&request, parent);
    const std::string where = request.url.toString().toStdString();
    return new UnstartedFetch(HttpOutcome::failure(HttpFailure::NoModule, where, why.toStdString()),
                              parent);
}

}  // namespace calvora
