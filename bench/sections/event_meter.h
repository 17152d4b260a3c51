#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>

#include <vector>

// The interface thread's events timed one by one: an application whose notify() times every event
// handled at the top of the event loop (events sent from inside one count as part of it). While a
// meter runs it keeps the longest events with what they were and what received them.
class EventMeter;

class MeteredApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;

private:
    friend class EventMeter;
    EventMeter* m_meter = nullptr;
    int m_depth = 0;
};

class EventMeter {
public:
    struct Event {
        double ms = 0.0;
        // How much of it the thread stood ready but without a core (Linux's schedstat): time the
        // scheduler gave other threads, not time spent handling the event.
        double waitingMs = 0.0;
        // How much of it the thread was neither running nor ready: asleep, on a lock or a page
        // brought in, say.
        double blockedMs = 0.0;
        QString what; // the event's type and its receiver's class and name
    };

    explicit EventMeter(MeteredApplication& app) : m_app(app) {}
    ~EventMeter() { stop(); }
    // Starts it afresh, or with the events kept so far (runs measured as one).
    void start(bool fresh = true);
    // Stops it; the longest events timed since start(), the longest first.
    const std::vector<Event>& stop();
    // Times a stretch of work outside any event (a repaint the bench forces) as if it were one.
    // The longest events kept, one per line under `title`.
    void print(const char* title) const;
    template <typename Work>
    void timeOutside(const char* what, Work&& work) {
        QElapsedTimer clock;
        clock.start();
        const Schedule before = schedule();
        work();
        note(double(clock.nsecsElapsed()) / 1e6, before, QString::fromLatin1(what));
    }

private:
    friend class MeteredApplication;
    // How long the calling thread has run, and stood ready without a core, so far (Linux's
    // schedstat); nought where the system does not say.
    struct Schedule {
        double runningMs = 0.0, waitingMs = 0.0;
    };
    static Schedule schedule();
    // An event of `ms` that began when the thread's schedule stood at `before`.
    void note(double ms, const Schedule& before, const QString& what);
    static constexpr std::size_t kKept = 5;
    MeteredApplication& m_app;
    std::vector<Event> m_longest;
};

// " (N ms of it ready, waiting for a core; M ms blocked)", each part when a millisecond or more, else
// nothing.
QString waitingNote(const EventMeter::Event& event);
