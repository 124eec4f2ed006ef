/*
 * Serves scripted HTTP answers on a loopback port for tests. Each accepted socket gathers bytes
 * until the blank line that ends the request head, then answer() looks up the route for the path
 * and writes a reply shaped by the route's behaviour: whole, stalled, dripped, half-sent or
 * flooded. Requests naming a full address or using CONNECT are handled as by a proxy, as
 * m_proxyAnswer says. Once listenTls has loaded a certificate, incoming connections are wrapped in
 * QSslSocket before being queued. HttpTestServerThread moves the server onto a thread of its own
 * and starts listening from there.
 */
#include "tests/support/httptestserver.h"

#include <QFile>
#include <QHostAddress>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

HttpTestServer::HttpTestServer() {
    m_server.setParent(this);  // moves with the server to another thread
    connect(&m_server, &QTcpServer::newConnection, this, &HttpTestServer::onConnection);
}

void LoopbackTcpServer::incomingConnection(qintptr descriptor) {
    if (certificate.isNull()) {
        QTcpServer::incomingConnection(descriptor);
        return;
    }
    // With a certificate the connection becomes a QSslSocket whose server handshake starts before
    // it is queued, so nextPendingConnection hands out a socket that is already encrypting.
    auto* socket = new QSslSocket(this);
    // If the descriptor cannot be taken over, the connection is dropped without being queued.
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(certificate);
    socket->setPrivateKey(key);
    // A client that refuses the certificate ends the handshake; nothing more to do then.
    connect(socket, &QSslSocket::sslErrors, socket, [] {});
    socket->startServerEncryption();
    addPendingConnection(socket);
}

bool HttpTestServer::listen() {
    // Port 0 lets the system choose a free port.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

bool HttpTestServer::listenTls(const QString& certificateFile, const QString& keyFile) {
    QFile certificate(certificateFile);
    QFile key(keyFile);
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) return false;
    m_server.certificate = QSslCertificate(&certificate, QSsl::Pem);
    // The key is read as RSA in PEM; a key of another kind comes back null and listenTls fails
    // without listening.
    m_server.key = QSslKey(&key, QSsl::Rsa, QSsl::Pem);
    if (m_server.certificate.isNull() || m_server.key.isNull()) return false;
    return listen();
}

void HttpTestServer::serveFile(const QString& path, const QString& file,
                               const QByteArray& contentType) {
    QFile f(file);
    Route r;
    // An unreadable file is still routed, with an empty body and the given content type.
    if (f.open(QIODevice::ReadOnly)) r.body = f.readAll();
    r.headers.append({"Content-Type", contentType});
    route(path, r);
}

// Finds a port that was free, then frees it again, so that nothing listens there when the port is
// returned.
quint16 HttpTestServer::closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void HttpTestServer::onConnection() {
    // Loops until the queue is empty, because one newConnection signal may stand for several
    // connections.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // Shared so that the lambda's copies all use one buffer for this socket.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            // Only the head is waited for, and any request body is not read. Clearing the buffer
            // lets a further request on the same socket start afresh.
            if (buffer->contains("\r\n\r\n")) {
                const QByteArray request = *buffer;
                buffer->clear();
                answer(socket, request);
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

// Writes the body in chunks, only as fast as the kernel takes them, and counts what it took.
void HttpTestServer::flood(QTcpSocket* socket, const QString& path, const QByteArray& head,
                           qint64 bodyBytes) {
    static const QByteArray chunk(64 * 1024, ' ');
    const qint64 headBytes = head.size();
    m_bytesSent[path] = 0;
    // A small fixed send buffer: what the count holds beyond the client's own buffers is then
    // 64 KiB, not the up to 4 MiB the kernel would grow it to.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
    auto queued = std::make_shared<qint64>(0);   // body bytes handed to the socket
    auto written = std::make_shared<qint64>(0);  // head and body bytes the kernel took
    auto topUp = [socket, queued, bodyBytes] {
        // Keeps at most four chunks (256 KiB) waiting in the socket's buffer. For bodyBytes 100000
        // the first pass writes 65536 and then 34464 bytes, and queued reaches 100000.
        while (*queued < bodyBytes && socket->bytesToWrite() < 4 * chunk.size()) {
            const qint64 n = std::min<qint64>(chunk.size(), bodyBytes - *queued);
            socket->write(chunk.constData(), n);
            *queued += n;
        }
        // Closes only once the whole body is queued and the socket has handed every byte to the
        // kernel.
        if (*queued >= bodyBytes && socket->bytesToWrite() == 0) socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, this,
            [this, path, written, headBytes, topUp](qint64 n) {
                *written += n;
                // written includes the head, so the head is subtracted and the result clamped at
                // zero. With a 120-byte head, a first 100 bytes counts 0 and a following 65536
                // counts 65516.
                m_bytesSent[path] = std::max<qint64>(0, *written - headBytes);
                topUp();
            });
    socket->write(head);
    topUp();
}

void HttpTestServer::answer(QTcpSocket* socket, const QByteArray& request) {
    ++m_requests;
    // For "GET /feed HTTP/1.1" the second word is the path; a line without one gives an empty
    // path.
    const QList<QByteArray> firstLine = request.left(request.indexOf("\r\n")).split(' ');
    QString path = firstLine.size() > 1 ? QString::fromLatin1(firstLine[1]) : QString();
    const bool tunnelling = firstLine.value(0) == "CONNECT";
    if (tunnelling || path.startsWith(QLatin1String("http://"))) {
        // As a proxy: the request names the whole address, or the server to tunnel to.
        ++m_proxiedRequests;
        if (m_proxyAnswer == ProxyAnswer::Close) {
            socket->disconnectFromHost();
            return;
        }
        if (m_proxyAnswer == ProxyAnswer::AskCredentials) {
            socket->write(
                "HTTP/1.1 407 Proxy Authentication Required\r\n"
                "Proxy-Authenticate: Basic realm=\"test\"\r\nContent-Length: 0\r\n"
                "Connection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        if (m_proxyAnswer == ProxyAnswer::Deny) {
            socket->write(
                "HTTP/1.1 403 Forbidden\r\nContent-Type: text/html\r\nContent-Length: 29\r\n"
                "Connection: close\r\n\r\n<html>Access denied.</html>\r\n");
            socket->disconnectFromHost();
            return;
        }
        if (tunnelling) {
            tunnel(socket, firstLine[1]);
            return;
        }
        const qsizetype pathStart = path.indexOf(QLatin1Char('/'), 7);
        path = pathStart < 0 ? QStringLiteral("/") : path.mid(pathStart);
    }
    // The count and the last request are kept for unknown paths too, before the 404 is chosen.
    ++m_requestsByPath[path];
    m_lastRequests.insert(path, request);
    Route r;
    if (m_routes.contains(path)) {
        r = m_routes.value(path);
    } else {
        r.status = 404;
        r.body = "<html><body>Not Found</body></html>";
    }
    // The route's ETag must match a whole If-None-Match line, quotes included, in any case. ETag
    // "v1" with If-None-Match: "v1" turns the answer into a 304 with no body.
    for (const auto& [name, value] : r.headers) {
        if (name.compare("ETag", Qt::CaseInsensitive) == 0 &&
            request.toLower().contains("\r\nif-none-match: " + value.toLower() + "\r\n")) {
            r.status = 304;
            r.body.clear();
        }
    }
    // The request is counted but never answered, and the connection stays open.
    if (r.behaviour == Behaviour::StallAtStart) return;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " Test\r\n";
    for (const auto& [name, value] : r.headers) head += name + ": " + value + "\r\n";
    if (r.behaviour == Behaviour::Flood) {
        // Without announceLength the client learns the end of the body only from the connection
        // closing.
        if (r.announceLength)
            head += "Content-Length: " + QByteArray::number(r.floodBytes) + "\r\n";
        head += "Connection: close\r\n\r\n";
        flood(socket, path, head, r.floodBytes);
        return;
    }
    head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    // Sends one byte every 100 ms. The timer is a child of the socket, so it goes with it.
    if (r.behaviour == Behaviour::Drip) {
        socket->write(head);
        auto* drip = new QTimer(socket);
        auto sent = std::make_shared<int>(0);
        connect(drip, &QTimer::timeout, socket, [socket, drip, sent, body = r.body] {
            if (*sent >= body.size()) {
                drip->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
        });
        drip->start(100);
        return;
    }
    if (r.behaviour == Behaviour::StallInBody) {
        // The head announces the full length, but only the first half is sent (5 of 10 bytes) and
        // the connection stays open.
        socket->write(head + r.body.left(r.body.size() / 2));
        return;
    }
    socket->write(head + r.body);
    socket->disconnectFromHost();
}

// Passes bytes both ways between the client and a loopback server; any other address is
// refused, so that no test reaches beyond this machine.
void HttpTestServer::tunnel(QTcpSocket* socket, const QByteArray& authority) {
    const qsizetype colon = authority.lastIndexOf(':');
    const QHostAddress host(QString::fromLatin1(authority.left(colon)));
    // An authority with no port, or one naming a host other than a loopback address, is refused
    // with 403.
    if (colon < 0 || !host.isLoopback()) {
        socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // What comes from the client from now on is the tunnel's, not a request.
    socket->disconnect(this);
    // A child of the client socket, so it is deleted with it.
    auto* server = new QTcpSocket(socket);
    // The client is told that the tunnel is open only once the server end has connected.
    QObject::connect(server, &QTcpSocket::connected, socket,
                     [socket] { socket->write("HTTP/1.1 200 Connection established\r\n\r\n"); });
    QObject::connect(server, &QTcpSocket::readyRead, socket,
                     [socket, server] { socket->write(server->readAll()); });
    QObject::connect(socket, &QTcpSocket::readyRead, server,
                     [socket, server] { server->write(socket->readAll()); });
    // Either end closing, or the server end failing, closes the other.
    QObject::connect(server, &QTcpSocket::disconnected, socket, &QTcpSocket::disconnectFromHost);
    QObject::connect(socket, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
    QObject::connect(server, &QTcpSocket::errorOccurred, socket, &QTcpSocket::disconnectFromHost);
    server->connectToHost(host, authority.mid(colon + 1).toUShort());
}

HttpTestServerThread::HttpTestServerThread() : m_server(new HttpTestServer) {
    m_server->moveToThread(&m_thread);
    // Deleted on its own thread as that thread ends.
    QObject::connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
    m_thread.start();
    // Listening is started on the server's thread, so the listening socket belongs to that thread.
    run([this] { m_listening = m_server->listen(); });
}

HttpTestServerThread::~HttpTestServerThread() {
    m_thread.quit();
    m_thread.wait();
}

QString HttpTestServerThread::url(const char* path) {
    QString address;
    // baseUrl is read on the server's own thread.
    run([&] { address = m_server->baseUrl() + QLatin1String(path); });
    return address;
}
