#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include "core/expected.h"
#include "core/outcome.h"

namespace calvora {

enum class HttpFailure {
    Ok,
    TooLarge,  // the body is larger than maxBodyBytes
    Network,   // no answer: refused, reset, unreachable, a redirect to somewhere less safe
    NoModule,  // the HTTP module is missing or cannot be loaded
};
// `where` is the address asked; the description says why, in words for a person.
using HttpOutcome = Outcome<HttpFailure>;

// The server's final answer, redirects followed, whatever its status.
struct HttpAnswer {
    int status = 0;
    QByteArray body;                // of a 2xx answer
    QByteArray etag, lastModified;  // of a 2xx answer: what to ask with the next time
    QByteArray contentType;         // as the server wrote it; empty when it wrote none
    QString proxy;  // host:port of the proxy an http answer came through; empty: none
};
using HttpResult = Expected<HttpAnswer, HttpOutcome>;

// One HTTP GET of a feed, the cap enforced at the wire. Made by the HTTP module
// (libcalvora_http.so), which alone links Qt Network: the program maps that library and the
// ones it pulls in only when it first loads a web address, not at start-up.
class HttpFetch : public QObject {
    Q_OBJECT
  public:
    struct Request {
        QUrl url;                                 // http or https
        QByteArray ifNoneMatch, ifModifiedSince;  // empty: not asked
        qint64 maxBodyBytes = 0;                  // refused beyond this
        qint64 readBufferBytes = 0;               // what Qt may hold unread
        QUrl proxy;  // an HTTP proxy, http://host:port; empty: the system's, as Qt finds it
    };

    using QObject::QObject;

    // Ends the transfer at once; no signal comes after it.
    virtual void abort() = 0;

  signals:
    // Exactly once, from the event loop, unless aborted first: the answer, or why there is none.
    void finished(const calvora::HttpResult& result);
};

// What the HTTP module offers, as a Qt plugin: fetches.
class HttpModule {
  public:
    virtual ~HttpModule() = default;
    // A fetch of `request` under way, owned by `parent`.
    virtual HttpFetch* start(const HttpFetch::Request& request, QObject* parent) = 0;
};

// Starts a fetch through the HTTP module, loading the module on the first call
// (platform/programmodule.h). The parent (not null) owns the fetch and the network connections it
// makes. Never null: when the module cannot be found or loaded, the fetch finishes with NoModule.
HttpFetch* StartHttpFetch(const HttpFetch::Request& request, QObject* parent);

}  // namespace calvora

#define CALVORA_HTTP_MODULE_IID "example.calvora.Calvora.HttpModule/1"
Q_DECLARE_INTERFACE(calvora::HttpModule, CALVORA_HTTP_MODULE_IID)
