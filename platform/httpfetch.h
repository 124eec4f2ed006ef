#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace calvora {

// One HTTP GET of a feed, the cap enforced at the wire. Made by the HTTP module
// (libcalvora_http.so), which alone links Qt Network: the program maps that library and the
// ones it pulls in only when it first loads a web address, not at start-up.
class HttpFetch : public QObject {
    Q_OBJECT
  public:
    struct Request {
        QString address;
        QByteArray ifNoneMatch, ifModifiedSince;  // empty: not asked
        qint64 maxBodyBytes = 0;                  // refused beyond this
        qint64 readBufferBytes = 0;               // what Qt may hold unread
    };

    using QObject::QObject;

    // Ends the transfer at once; no signal comes after it.
    virtual void abort() = 0;

  signals:
    // The server's final answer (redirects followed): its status, and for a 2xx answer its
    // body and the validators to ask with the next time.
    void answered(int status, const QByteArray& body, const QByteArray& etag,
                  const QByteArray& lastModified);
    // The body is larger than maxBodyBytes; announcedBytes is -1 when no length was announced.
    void tooLarge(qint64 announcedBytes);
    // No answer: refused, reset, unreachable, a redirect to somewhere less safe.
    void networkError(const QString& why);
};

// Where the HTTP module of a program installed in a prefix lies, for the program in
// `programFolder`. Its presence is also what tells an installed program from the build tree or a
// portable copy.
QString InstalledHttpModule(const QString& programFolder);

// Starts a fetch through the HTTP module, loading the module on the first call. The parent (not
// null) owns the fetch and the network connections it makes. Null, with the reason in *why,
// when the module cannot be found or loaded.
HttpFetch* StartHttpFetch(const HttpFetch::Request& request, QObject* parent, QString* why);

}  // namespace calvora
