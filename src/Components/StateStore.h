#pragma once

#include "Components/Event.h"
#include "Components/MainThread.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tarrowin {

template <class State> class StateStore;

// Sees every event before subscribers hear of the new state. Held weakly by the store.
template <class State> class Middleware {
public:
    virtual ~Middleware() = default;
    virtual void process(const Event& event, const State& state) = 0;
};

// Hears of every new state on the main thread. Held weakly by the store.
template <class State> class Subscriber {
public:
    virtual ~Subscriber() = default;
    virtual void update(const State& state) = 0;
};

// A command does its side effects and reports the outcome as events. Any type with a matching `execute` can be
// run; this base serves where commands are kept behind one type.
template <class State> class Command {
public:
    virtual ~Command() = default;
    virtual void execute(const State& state, const std::shared_ptr<StateStore<State>>& core) const = 0;
};

// One state value changed only by events, applied one at a time.
//
// `send` never waits for another thread: the event joins a queue, and whichever thread finds the store idle
// applies the queue in order. A state reacts on a copy that is published under a short lock, so `currentState`
// never waits for a reacting state. Subscribers are told of each new state on the main thread, in order.
//
// State requirements: copyable, with `void react(const Event&)`.
template <class State> class StateStore : public std::enable_shared_from_this<StateStore<State>> {
public:
    using Detach = std::function<void()>;
    using Process = std::function<void(const Event&, const State&)>;
    using Update = std::function<void(const State&)>;

    static std::shared_ptr<StateStore> create(State initial,
                                              std::vector<std::weak_ptr<Middleware<State>>> middlewares = {}) {
        auto store = std::shared_ptr<StateStore>(new StateStore(std::move(initial)));
        for (auto& middleware : middlewares) {
            store->attach(std::move(middleware));
        }
        return store;
    }

    StateStore(const StateStore&) = delete;
    StateStore& operator=(const StateStore&) = delete;

    State currentState() const {
        const std::lock_guard lock(m_stateMutex);
        return m_state;
    }

    void send(EventPtr event) {
        {
            const std::lock_guard lock(m_queueMutex);
            m_queue.push_back(std::move(event));
            if (m_applying) {
                return;
            }
            m_applying = true;
        }
        // The applying thread keeps the store alive even if every other owner lets go meanwhile.
        const auto self = this->shared_from_this();
        applyQueue();
    }

    template <class SomeEvent> void send(SomeEvent event) {
        send(EventPtr(std::make_shared<const SomeEvent>(std::move(event))));
    }

    // Runs the command on the calling thread with the current state; no lock is held while it runs.
    template <class SomeCommand> void run(const SomeCommand& command) {
        command.execute(currentState(), this->shared_from_this());
    }

    // Calls the subscriber on the main thread with the current state at once, then with every new state.
    void subscribe(std::weak_ptr<Subscriber<State>> subscriber) {
        subscribe([subscriber](const State& state) {
            if (auto alive = subscriber.lock()) {
                alive->update(state);
            }
        });
    }

    // The same for an object of the interface: its updates stop when it is destroyed.
    void subscribe(QObject* subscriber, Update update) {
        QPointer<QObject> guard(subscriber);
        subscribe([guard, update = std::move(update)](const State& state) {
            if (guard) {
                update(state);
            }
        });
    }

    Detach attach(std::weak_ptr<Middleware<State>> middleware) {
        return attach([middleware](const Event& event, const State& state) {
            if (auto alive = middleware.lock()) {
                alive->process(event, state);
            }
        });
    }

    // Adds a middleware to the running store; the returned function removes it again.
    Detach attach(Process process) {
        std::uint64_t id = 0;
        {
            const std::lock_guard lock(m_middlewareMutex);
            id = ++m_nextMiddlewareId;
            m_middlewares.push_back({id, std::make_shared<Process>(std::move(process))});
        }
        std::weak_ptr<StateStore> weakStore = this->shared_from_this();
        return [weakStore, id] {
            if (auto store = weakStore.lock()) {
                const std::lock_guard lock(store->m_middlewareMutex);
                std::erase_if(store->m_middlewares, [id](const auto& entry) { return entry.id == id; });
            }
        };
    }

private:
    struct AttachedMiddleware {
        std::uint64_t id;
        std::shared_ptr<Process> process;
    };

    // Every published state carries the number of the event that made it; a subscriber hears only states newer
    // than the last one it heard, so one that joins while older states wait for delivery never goes back in time.
    struct Subscription {
        Update update;
        std::uint64_t seenVersion = 0;
    };

    struct Published {
        std::uint64_t version;
        State state;
    };

    explicit StateStore(State initial) : m_state(std::move(initial)) {}

    std::pair<State, std::uint64_t> versionedState() const {
        const std::lock_guard lock(m_stateMutex);
        return {m_state, m_version};
    }

    void subscribe(Update update) {
        auto subscription = std::make_shared<Subscription>(Subscription{std::move(update)});
        std::weak_ptr<StateStore> weakStore = this->shared_from_this();
        // Joining the subscriber list and hearing the current state happen together on the main thread, so the
        // subscriber sees every state from its first one on, in order.
        auto join = [weakStore, subscription] {
            auto store = weakStore.lock();
            if (!store) {
                return;
            }
            auto [state, version] = store->versionedState();
            subscription->seenVersion = version;
            store->m_subscribers.push_back(subscription);
            // States made by events the first update sends wait until it returns, as they do for every update.
            const bool wasDelivering = store->m_delivering;
            store->m_delivering = true;
            subscription->update(state);
            store->m_delivering = wasDelivering;
            if (!wasDelivering) {
                store->deliverPublished();
            }
        };
        if (MainThread::isCurrent()) {
            join();
        } else {
            MainThread::post(std::move(join));
        }
    }

    void applyQueue() {
        for (;;) {
            EventPtr event;
            {
                const std::lock_guard lock(m_queueMutex);
                if (m_queue.empty()) {
                    m_applying = false;
                    return;
                }
                event = std::move(m_queue.front());
                m_queue.pop_front();
            }
            apply(*event);
        }
    }

    void apply(const Event& event) {
        State next = currentState();
        std::vector<std::shared_ptr<Process>> middlewares;
        {
            const std::lock_guard lock(m_middlewareMutex);
            for (const auto& entry : m_middlewares) {
                middlewares.push_back(entry.process);
            }
        }
        for (const auto& middleware : middlewares) {
            (*middleware)(event, next);
        }
        // No lock is held while the state reacts: it may hop to the main thread, which may read or send meanwhile.
        next.react(event);
        std::uint64_t version = 0;
        {
            const std::lock_guard lock(m_stateMutex);
            m_state = next;
            version = ++m_version;
        }
        publish(Published{version, std::move(next)});
    }

    void publish(Published published) {
        {
            const std::lock_guard lock(m_publishMutex);
            m_published.push_back(std::move(published));
        }
        std::weak_ptr<StateStore> weakStore = this->shared_from_this();
        auto deliver = [weakStore] {
            if (auto store = weakStore.lock()) {
                store->deliverPublished();
            }
        };
        if (MainThread::isCurrent()) {
            deliver();
        } else {
            MainThread::post(std::move(deliver));
        }
    }

    // Main thread only. A subscriber that sends an event from its update makes a newer state; that state is
    // delivered after every subscriber has heard of the current one.
    void deliverPublished() {
        if (m_delivering) {
            return;
        }
        m_delivering = true;
        for (;;) {
            std::optional<Published> published;
            {
                const std::lock_guard lock(m_publishMutex);
                if (m_published.empty()) {
                    break;
                }
                published.emplace(std::move(m_published.front()));
                m_published.pop_front();
            }
            const auto subscriptions = m_subscribers;
            for (const auto& subscription : subscriptions) {
                if (published->version > subscription->seenVersion) {
                    subscription->seenVersion = published->version;
                    subscription->update(published->state);
                }
            }
        }
        m_delivering = false;
    }

    mutable std::mutex m_stateMutex;
    State m_state;
    std::uint64_t m_version = 0;

    std::mutex m_queueMutex;
    std::deque<EventPtr> m_queue;
    bool m_applying = false;

    std::mutex m_middlewareMutex;
    std::vector<AttachedMiddleware> m_middlewares;
    std::uint64_t m_nextMiddlewareId = 0;

    std::mutex m_publishMutex;
    std::deque<Published> m_published;

    // Touched on the main thread only.
    std::vector<std::shared_ptr<Subscription>> m_subscribers;
    bool m_delivering = false;
};

} // namespace tarrowin
