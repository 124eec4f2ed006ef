#include "tests/support/httptestserver.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

HttpTestServer::HttpTestServer() {
    connect(&m_server, &QTcpServer::newConnection, this, &HttpTestServer::onConnection);
}

bool HttpTestServer::listen() {
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void HttpTestServer::serveFile(const QString& path, const QString& file,
                               const QByteArray& contentType) {
    QFile f(file);
    Route r;
    if (f.open(QIODevice::ReadOnly)) r.body = f.readAll();
    r.headers.append({"Content-Type", contentType});
    route(path, r);
}

quint16 HttpTestServer::closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void HttpTestServer::onConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->contains("\r\n\r\n")) {
                const QByteArray request = *buffer;
                buffer->clear();
                answer(socket, request);
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void HttpTestServer::answer(QTcpSocket* socket, const QByteArray& request) {
    ++m_requests;
    const QList<QByteArray> firstLine = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = firstLine.size() > 1 ? QString::fromLatin1(firstLine[1]) : QString();
    ++m_requestsByPath[path];
    m_lastRequests.insert(path, request);
    Route r;
    if (m_routes.contains(path)) {
        r = m_routes.value(path);
    } else {
        r.status = 404;
        r.body = "<html><body>Not Found</body></html>";
    }
    for (const auto& [name, value] : r.headers) {
        if (name.compare("ETag", Qt::CaseInsensitive) == 0 &&
            request.toLower().contains("\r\nif-none-match: " + value.toLower() + "\r\n")) {
            r.status = 304;
            r.body.clear();
        }
    }
    if (r.behaviour == Behaviour::StallAtStart) return;

    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " Test\r\n";
    for (const auto& [name, value] : r.headers) head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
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
        socket->write(head + r.body.left(r.body.size() / 2));
        return;
    }
    socket->write(head + r.body);
    socket->disconnectFromHost();
}
