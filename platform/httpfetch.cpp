#include "platform/httpfetch.h"

#include <QTimer>

#include "platform/programmodule.h"

namespace calvora {

namespace {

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

HttpFetch* StartHttpFetch(const HttpFetch::Request& request, QObject* parent) {
    const auto module = ProgramModule<HttpModule>(QStringLiteral("libcalvora_http.so"),
                                                  QStringLiteral("HTTP module"));
    if (module) return (*module)->start(request, parent);
    return new UnstartedFetch(
        HttpOutcome::failure(HttpFailure::NoModule, request.url.toString().toStdString(),
                             module.error().description),
        parent);
}

}  // namespace calvora
