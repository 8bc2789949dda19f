/*
 * Keeps one shared pointer per kind of window service behind a single lock. Each public function
 * only names its slot by a pointer to member; `store` and `load` take the lock and replace or copy
 * the pointer. Two calls of one getter may give different services, since a slot can be replaced
 * or emptied in between.
 */
#include "Shell/WindowServices.h"

#include <mutex>

namespace tarrowin {

namespace {

// Services are registered on the main thread at start-up but read from whichever thread runs a command.
struct Registry {
    // Guards all the slots below; reach them through `store` and `load` only.
    std::mutex mutex;
    std::shared_ptr<InfoWindowService> info;
    std::shared_ptr<ListWindowService> list;
    std::shared_ptr<FindWindowService> find;
    std::shared_ptr<PreferencesWindowService> preferences;
    std::shared_ptr<RenameWindowService> rename;
};

// A function-local static is built on the first call, and the language makes that thread-safe, so
// registration depends on no earlier set-up.
Registry& registry() {
    static Registry instance;
    return instance;
}

template <class Service> void store(std::shared_ptr<Service> Registry::*slot, std::shared_ptr<Service> service) {
    auto& instance = registry();
    const std::lock_guard lock(instance.mutex);
    instance.*slot = std::move(service);
}

// Copies the pointer while the lock is held, so the caller's service stays alive even if the slot
// is replaced right afterwards. The lock ends with the return and does not cover calls made on the
// service.
template <class Service> std::shared_ptr<Service> load(std::shared_ptr<Service> Registry::*slot) {
    auto& instance = registry();
    const std::lock_guard lock(instance.mutex);
    return instance.*slot;
}

} // namespace

void WindowServices::registerInfoWindow(std::shared_ptr<InfoWindowService> service) {
    store(&Registry::info, std::move(service));
}

void WindowServices::registerListWindow(std::shared_ptr<ListWindowService> service) {
    store(&Registry::list, std::move(service));
}

void WindowServices::registerFindWindow(std::shared_ptr<FindWindowService> service) {
    store(&Registry::find, std::move(service));
}

void WindowServices::registerPreferencesWindow(std::shared_ptr<PreferencesWindowService> service) {
    store(&Registry::preferences, std::move(service));
}

void WindowServices::registerRenameWindow(std::shared_ptr<RenameWindowService> service) {
    store(&Registry::rename, std::move(service));
}

std::shared_ptr<InfoWindowService> WindowServices::infoWindow() { return load(&Registry::info); }
std::shared_ptr<ListWindowService> WindowServices::listWindow() { return load(&Registry::list); }
std::shared_ptr<FindWindowService> WindowServices::findWindow() { return load(&Registry::find); }
std::shared_ptr<PreferencesWindowService> WindowServices::preferencesWindow() { return load(&Registry::preferences); }
std::shared_ptr<RenameWindowService> WindowServices::renameWindow() { return load(&Registry::rename); }

} // namespace tarrowin
