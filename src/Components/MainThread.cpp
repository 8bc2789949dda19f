#include "Components/MainThread.h"

#include <QCoreApplication>
#include <QThread>

namespace tarrowin {

bool MainThread::isCurrent() {
    auto* application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

void MainThread::post(std::function<void()> work) {
    auto* application = QCoreApplication::instance();
    if (!application) {
        work();
        return;
    }
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

void MainThread::runAndWait(const std::function<void()>& work) {
    if (isCurrent()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), work, Qt::BlockingQueuedConnection);
}

} // namespace tarrowin
