#include "Components/MainThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace tarrowin {

namespace {

// Work for the main thread waits in a mailbox of our own, guarded by a standard mutex, and each piece is
// announced by one event. The hand-over between threads is then plain to see (the thread sanitizer follows it
// too), and pieces run in the order they were posted.
struct Mailbox {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
};

Mailbox& mailbox() {
    static auto* instance = new Mailbox; // never destroyed: work may be posted while the process exits
    return *instance;
}

const QEvent::Type workArrived = QEvent::Type(QEvent::registerEventType());

class WorkArrived final : public QEvent {
public:
    WorkArrived() : QEvent(workArrived) {}
    // An announcement still waiting when the application ends is freed unread on the main thread: taking the
    // mailbox's lock orders that after the posting thread made it, as reading the announcement does.
    ~WorkArrived() override { const std::lock_guard lock(mailbox().mutex); }
};

class MailboxReader final : public QObject {
public:
    bool event(QEvent* event) override {
        bool announced = false;
        std::function<void()> next;
        {
            // Taken before the event is read: the event was made on the posting thread before its work went in.
            auto& box = mailbox();
            const std::lock_guard lock(box.mutex);
            announced = event->type() == workArrived;
            if (announced && !box.work.empty()) {
                next = std::move(box.work.front());
                box.work.pop_front();
            }
        }
        if (!announced) {
            return QObject::event(event);
        }
        if (next) {
            next();
        }
        return true;
    }
};

QObject* mailboxReader(QCoreApplication* application) {
    static std::mutex mutex;
    static QObject* reader = nullptr;
    static QCoreApplication* readerApplication = nullptr;
    const std::lock_guard lock(mutex);
    if (!reader || readerApplication != application) {
        reader = new MailboxReader; // lives as long as the process, like the application's main thread
        if (reader->thread() != application->thread()) {
            reader->moveToThread(application->thread());
        }
        readerApplication = application;
    }
    return reader;
}

} // namespace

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
    QObject* reader = mailboxReader(application);
    auto* announcement = new WorkArrived;
    {
        auto& box = mailbox();
        const std::lock_guard lock(box.mutex);
        box.work.push_back(std::move(work));
    }
    // Qt guards its queue of posted events with a lock the thread sanitizer cannot see; posts from several
    // threads at once are ordered by one of ours, so it sees them in turn.
    static std::mutex posting;
    const std::lock_guard lock(posting);
    QCoreApplication::postEvent(reader, announcement);
}

void MainThread::runAndWait(const std::function<void()>& work) {
    if (isCurrent()) {
        work();
        return;
    }
    // A rendezvous of our own rather than a blocking queued call: the waiting thread then knows exactly when the
    // work is done, which the thread sanitizer can follow too.
    struct Rendezvous {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
    };
    auto rendezvous = std::make_shared<Rendezvous>();
    post([rendezvous, &work] {
        work();
        {
            const std::lock_guard lock(rendezvous->mutex);
            rendezvous->done = true;
        }
        rendezvous->finished.notify_one();
    });
    std::unique_lock lock(rendezvous->mutex);
    rendezvous->finished.wait(lock, [&rendezvous] { return rendezvous->done; });
}

} // namespace tarrowin
