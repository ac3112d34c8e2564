#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

namespace xp::testing {

// A small HTTP server on 127.0.0.1 for clients under test: answers each
// request with the next scripted answer (the last one repeats) and keeps the
// requests it got, head and body.
class HttpStub : public QObject
{
public:
    struct Answer
    {
        int Status = 200;
        QByteArray Body;
        // Extra header lines, each without its line break ("Location: /x").
        QList<QByteArray> Headers;
    };
    struct Request
    {
        QByteArray Head;
        QByteArray Body;
        // "POST /path?query HTTP/1.1".
        QByteArray line() const { return Head.left(Head.indexOf("\r\n")); }
        // The value of a header, case-insensitive name; empty when absent.
        QByteArray header(const QByteArray &Name) const;
    };

    explicit HttpStub(QList<Answer> Answers = {});
    // One 200 answer with this JSON body.
    explicit HttpStub(const QByteArray &Body, int Status = 200);

    quint16 port() const { return m_server.serverPort(); }
    QString url() const;
    QList<Request> Requests;

private:
    void serve(QTcpSocket *Socket);

    QTcpServer m_server;
    QList<Answer> m_answers;
};

// A port on 127.0.0.1 on which nothing listens.
quint16 closedLocalPort();

} // namespace xp::testing
