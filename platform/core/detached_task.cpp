#include "platform/core/detached_task.h"

#include "platform/core/cancellation.h"
#include "platform/core/errors.h"
#include "platform/core/logger.h"

namespace platform {
namespace {

QCoro::Task<> watch(QCoro::Task<> task, QString what) {
    QString failure;
    try {
        co_await std::move(task);
        co_return;
    } catch (const CancelledException&) {
        co_return;
    } catch (const Error& error) {
        failure = error.toString();
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    // One line, whatever the error's text holds.
    failure.replace(QLatin1Char('\n'), QLatin1Char(' '));
    logLine(QStringLiteral("[Task] %1 failed: %2").arg(what, failure));
}

} // namespace

void detach(QCoro::Task<> task, QString what) {
    // The watcher's own task may go: the coroutine runs on until the watched task ends.
    watch(std::move(task), std::move(what));
}

} // namespace platform
