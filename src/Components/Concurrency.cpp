#include "Components/Concurrency.h"

#include "Components/MainThread.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <thread>

namespace tarrowin {

void Concurrency::runOnMainThread(std::function<void()> work) { MainThread::post(std::move(work)); }

void Concurrency::runInBackground(std::function<void()> work) { QThreadPool::globalInstance()->start(std::move(work)); }

void Concurrency::runInBackgroundAfter(std::chrono::milliseconds delay, std::function<void()> work) {
    auto* application = QCoreApplication::instance();
    if (!application) {
        // Without an event loop to time it, a thread of its own waits out the delay.
        std::thread([delay, work = std::move(work)]() mutable {
            std::this_thread::sleep_for(delay);
            runInBackground(std::move(work));
        }).detach();
        return;
    }
    // The main thread's event loop keeps the time, so no pool thread is held while waiting.
    MainThread::post([delay, application, work = std::move(work)]() mutable {
        QTimer::singleShot(delay, application,
                           [work = std::move(work)]() mutable { runInBackground(std::move(work)); });
    });
}

} // namespace tarrowin
