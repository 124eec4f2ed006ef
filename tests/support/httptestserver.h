#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QThread>

// A TCP server whose connections speak TLS once it has a certificate.
class LoopbackTcpServer : public QTcpServer {
  public:
    QSslCertificate certificate;
    QSslKey key;

  protected:
    void incomingConnection(qintptr descriptor) override;
};

// A tiny HTTP/1.1 server on 127.0.0.1 for tests: serves fixed answers per path and can stall,
// redirect or answer with any status on purpose; over TLS with a test certificate; and as an
// HTTP proxy, which serves a request for an absolute address from its own routes and tunnels a
// CONNECT to a loopback address, or refuses either on purpose.
// Lives on the test's thread and event loop.
class HttpTestServer : public QObject {
    Q_OBJECT
  public:
    enum class Behaviour {
        Answer,        // headers and the whole body, then close
        StallAtStart,  // accept the request and never answer
        StallInBody,   // send headers and half the body, then never more
        Drip,          // send headers, then one byte of the body every 100 ms
        Flood,         // send headers, then floodBytes of body as fast as the client reads
    };

    // A route with an ETag header answers a request whose If-None-Match names it with 304.
    struct Route {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        Behaviour behaviour = Behaviour::Answer;
        qint64 floodBytes = 0;       // Flood: the body's size
        bool announceLength = true;  // Flood: whether a Content-Length says it
    };

    // What the server does with a request for an absolute address, as a proxy.
    enum class ProxyAnswer {
        Serve,           // from the routes, by the address's path
        AskCredentials,  // 407 with a Proxy-Authenticate header
        Close,           // close the connection without a word
        Deny,            // 403, as a proxy whose rules forbid the address
    };

    HttpTestServer();
    bool listen();
    // Listens for https with the certificate and key in these PEM files.
    bool listenTls(const QString& certificateFile, const QString& keyFile);
    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const {
        return QStringLiteral("%1://127.0.0.1:%2")
            .arg(m_server.certificate.isNull() ? "http" : "https")
            .arg(port());
    }
    void setProxyAnswer(ProxyAnswer answer) { m_proxyAnswer = answer; }
    // Requests that came for an absolute address: through this server as a proxy.
    int proxiedRequests() const { return m_proxiedRequests; }

    void route(const QString& path, Route route) { m_routes.insert(path, std::move(route)); }
    void serveFile(const QString& path, const QString& file,
                   const QByteArray& contentType = "text/xml");
    int requestCount() const { return m_requests; }
    // Body bytes of the last Flood answer on a path that reached the operating system.
    qint64 bytesSent(const QString& path) const { return m_bytesSent.value(path); }
    // The request line and headers of the last request for a path.
    QByteArray lastRequest(const QString& path) const { return m_lastRequests.value(path); }
    int requestCount(const QString& path) const { return m_requestsByPath.value(path); }

    // A loopback port on which nothing listens, for refused-connection tests.
    static quint16 closedPort();

  private:
    void onConnection();
    void answer(QTcpSocket* socket, const QByteArray& request);
    void flood(QTcpSocket* socket, const QString& path, const QByteArray& head, qint64 bodyBytes);
    void tunnel(QTcpSocket* socket, const QByteArray& authority);

    LoopbackTcpServer m_server;
    QHash<QString, Route> m_routes;
    ProxyAnswer m_proxyAnswer = ProxyAnswer::Serve;
    int m_proxiedRequests = 0;
    int m_requests = 0;
    QHash<QString, int> m_requestsByPath;
    QHash<QString, QByteArray> m_lastRequests;
    QHash<QString, qint64> m_bytesSent;
};

// A test server on a thread of its own, which writes as fast as the connection takes bytes, as
// a real server would; one on the test's thread writes only while the test waits for events.
class HttpTestServerThread {
  public:
    HttpTestServerThread();
    ~HttpTestServerThread();

    // Runs f on the server's thread and waits for it; touch the server only in there.
    template <class F>
    void run(F f) {
        QMetaObject::invokeMethod(m_server, f, Qt::BlockingQueuedConnection);
    }
    bool listening() const { return m_listening; }
    QString url(const char* path);
    HttpTestServer* server() { return m_server; }

  private:
    QThread m_thread;
    HttpTestServer* m_server;
    bool m_listening = false;
};
