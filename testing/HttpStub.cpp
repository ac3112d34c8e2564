/*
 * Each connection collects bytes in its own buffer until a whole request has arrived, then serve
 * records it, sends the scripted answer and closes the connection. The answer is chosen by the
 * number of requests recorded so far, over all connections. Everything runs on Qt signals, so the
 * thread needs a running event loop.
 */
#include "HttpStub.h"

#include <QRegularExpression>
#include <QTcpSocket>

#include <memory>

namespace xp::testing {

QByteArray HttpStub::Request::header(const QByteArray &Name) const
{
    const QList<QByteArray> lines = Head.split('\n');
    for (const QByteArray &raw : lines) {
        const QByteArray line = raw.trimmed();
        const int colon = line.indexOf(':');
        // colon > 0 passes over the request line's path and lines without a name; the first match
        // wins.
        if (colon > 0 && line.left(colon).trimmed().toLower() == Name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

HttpStub::HttpStub(QList<Answer> Answers) : m_answers(std::move(Answers))
{
    // At least one answer must exist, as serve indexes the list without checking.
    if (m_answers.isEmpty())
        m_answers << Answer{};
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

HttpStub::HttpStub(const QByteArray &Body, int Status) : HttpStub(QList<Answer>{Answer{Status, Body, {}}})
{
}

QString HttpStub::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void HttpStub::serve(QTcpSocket *Socket)
{
    auto buffer = std::make_shared<QByteArray>();
    connect(Socket, &QTcpSocket::readyRead, this, [this, Socket, buffer] {
        *buffer += Socket->readAll();
        const int end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        static const QRegularExpression length(QStringLiteral("Content-Length:\\s*(\\d+)"),
                                                QRegularExpression::CaseInsensitiveOption);
        const auto match = length.match(QString::fromLatin1(buffer->left(end)));
        const int want = match.hasMatch() ? match.captured(1).toInt() : 0;
        // A body may come in several reads; 4 is the length of the blank line's "\r\n\r\n".
        if (buffer->size() - end - 4 < want)
            return;
        Requests << Request{buffer->left(end), buffer->mid(end + 4, want)};
        buffer->clear();
        // With two answers the first request takes index 0, the second 1 and the third min(2, 1) =
        // 1.
        const Answer &answer = m_answers.at(std::min<qsizetype>(Requests.size() - 1, m_answers.size() - 1));
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.Status) + " Stub\r\nContent-Type: application/json\r\n";
        for (const QByteArray &line : answer.Headers)
            reply += line + "\r\n";
        reply += "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\nConnection: close\r\n\r\n" + answer.Body;
        Socket->write(reply);
        Socket->disconnectFromHost();
    });
    connect(Socket, &QTcpSocket::disconnected, Socket, &QObject::deleteLater);
}

quint16 closedLocalPort()
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    return port;
}

} // namespace xp::testing
