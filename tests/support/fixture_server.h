#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <mutex>

// An HTTP server on 127.0.0.1 and a free port that answers what a test scripts and records every
// request it gets, so tests assert on the real wire.
class FixtureServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        int delayMs = 0;      // answered only after this long
        int pieceDelayMs = 0; // the body sent in eight pieces this far apart (its length announced)
        // A month answer's first "year" and "month" become those the request's query asks for, as a
        // real server's are; off to answer with another month than the one asked for.
        bool monthAsked = true;
    };
    struct Request {
        QString method;
        QString target;                 // path with query
        QMap<QString, QString> headers; // names in lower case
        QByteArray body;
    };

    // On a free port, or on the one given (a port where a client has just met no server).
    explicit FixtureServer(int port = 0);
    ~FixtureServer();

    // Answers requests for this path (query ignored) with the answer, until scripted again.
    void script(const QString& method, const QString& path, Answer answer);
    // Answers with each answer in turn; the last one repeats.
    void scriptSequence(const QString& method, const QString& path, QList<Answer> answers);
    QString baseUrl() const;
    int port() const { return m_port; }
    QList<Request> requests() const;
    // The requests whose path (query ignored) is the one given.
    QList<Request> requestsTo(const QString& method, const QString& path) const;
    // Answers sent in pieces whose client closed the connection before the last piece.
    int abandoned() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_port = 0;
};
