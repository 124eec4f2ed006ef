#include "platform/httpfetch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>

#include "platform/programmodule.h"

namespace calvora {

namespace {

using StartFunction = HttpFetch* (*)(const HttpFetch::Request*, QObject*);

StartFunction loadModule(QString* why) {
    return reinterpret_cast<StartFunction>(
        ProgramModuleFunction(QStringLiteral("libcalvora_http.so"), "calvora_start_http_fetch",
                              QStringLiteral("HTTP module"), why));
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
    return InstalledModule(programFolder, QStringLiteral("libcalvora_http.so"));
}

HttpFetch* StartHttpFetch(const HttpFetch::Request& request, QObject* parent) {
    QString why;
    if (const StartFunction start = loadModule(&why)) return start(&request, parent);
    const std::string where = request.url.toString().toStdString();
    return new UnstartedFetch(HttpOutcome::failure(HttpFailure::NoModule, where, why.toStdString()),
                              parent);
}

}  // namespace calvora
