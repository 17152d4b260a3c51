#pragma once

#include <QThread>

#include <functional>

class QNetworkAccessManager;

namespace platform {

// The thread an HttpClient's connections live on, so what Qt does as an answer comes in (reading
// the socket, its HTTP parsing, handing each piece over, our copy of it into place) never holds
// up the window's thread: for a 200 MB answer those are thousands of events, some of tens of
// milliseconds.
class NetworkThread {
public:
    NetworkThread();
    // Requests still out are aborted; the thread stops once each transfer has ended (with an
    // error its caller is told of), and the destructor waits for that.
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    // Runs work on the thread, after what was posted before it. Any thread may post.
    void post(std::function<void()> work) const;

    // On the thread only. The manager is made at the first request.
    QNetworkAccessManager& manager();
    // A transfer began or ended; the thread does not stop while one is under way.
    void transferBegan() { ++m_transfers; }
    void transferEnded();

private:
    void stopIfIdle();

    QThread m_thread;
    QObject* m_anchor; // lives on the thread; what work is posted to
    QNetworkAccessManager* m_manager = nullptr;
    int m_transfers = 0;
    bool m_closing = false;
};

} // namespace platform
