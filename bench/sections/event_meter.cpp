#include "event_meter.h"

#include <QEvent>
#include <QMetaEnum>
#include <QStringList>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

QString describe(const QObject* receiver, const QEvent* event) {
    const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
    const char* type = types.valueToKey(event->type());
    QString what = type ? QString::fromLatin1(type) : QString::number(int(event->type()));
    what += QStringLiteral(" → ") + QString::fromLatin1(receiver->metaObject()->className());
    if (!receiver->objectName().isEmpty())
        what += QStringLiteral(" \"%1\"").arg(receiver->objectName());
    if (const QObject* parent = receiver->parent())
        what += QStringLiteral(" in ") + QString::fromLatin1(parent->metaObject()->className());
    return what;
}

} // namespace

QString waitingNote(const EventMeter::Event& event) {
    // Below a millisecond it is the usual wake-up.
    QStringList parts;
    if (event.waitingMs >= 1.0)
        parts << QStringLiteral("%1 ms of it ready, waiting for a core").arg(event.waitingMs, 0, 'f', 2);
    if (event.blockedMs >= 1.0)
        parts << QStringLiteral("%1 ms blocked").arg(event.blockedMs, 0, 'f', 2);
    return parts.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(parts.join(QStringLiteral("; ")));
}

bool MeteredApplication::notify(QObject* receiver, QEvent* event) {
    // notify() runs on every thread with an event loop (the network thread, Qt's own HTTP thread):
    // only the interface thread's events are metered.
    if (!m_meter || m_depth > 0 || QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    // Described before it is handled: handling may delete the receiver.
    const QString what = describe(receiver, event);
    QElapsedTimer clock;
    clock.start();
    // Counted down however handling ends, so that one event thrown out of cannot stop the meter.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(++d) {}
        ~Depth() { --depth; }
    } depth(m_depth);
    const EventMeter::Schedule before = EventMeter::schedule();
    const bool handled = QApplication::notify(receiver, event);
    if (m_meter)
        m_meter->note(double(clock.nsecsElapsed()) / 1e6, before, what);
    return handled;
}

void EventMeter::start(bool fresh) {
    if (fresh)
        m_longest.clear();
    m_app.m_meter = this;
}

const std::vector<EventMeter::Event>& EventMeter::stop() {
    if (m_app.m_meter == this)
        m_app.m_meter = nullptr;
    return m_longest;
}

void EventMeter::print(const char* title) const {
    std::printf("  %s:\n", title);
    for (const Event& event : m_longest)
        std::printf("    %6.2f ms  %s%s\n", event.ms, qPrintable(event.what), qPrintable(waitingNote(event)));
}

EventMeter::Schedule EventMeter::schedule() {
    // "run time, time waiting on a run queue, time slices", in nanoseconds; kept open, read again.
    static const int file = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    char text[96];
    const ssize_t read = file < 0 ? -1 : ::pread(file, text, sizeof text - 1, 0);
    if (read <= 0)
        return {};
    text[read] = '\0';
    unsigned long long running = 0, waiting = 0;
    if (std::sscanf(text, "%llu %llu", &running, &waiting) != 2)
        return {};
    return {double(running) / 1e6, double(waiting) / 1e6};
}

void EventMeter::note(double ms, const Schedule& before, const QString& what) {
    if (m_longest.size() == kKept && ms <= m_longest.back().ms)
        return;
    const Schedule after = schedule();
    const double waitingMs = after.waitingMs - before.waitingMs;
    // Where the system says nothing, nothing is told.
    const double blockedMs =
        after.runningMs > 0.0 ? std::max(0.0, ms - (after.runningMs - before.runningMs) - waitingMs) : 0.0;
    const auto at =
        std::find_if(m_longest.begin(), m_longest.end(), [ms](const Event& e) { return e.ms < ms; });
    m_longest.insert(at, Event{ms, waitingMs, blockedMs, what});
    if (m_longest.size() > kKept)
        m_longest.pop_back();
}
