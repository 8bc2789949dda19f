/*
 * Keeps the process-wide list of reporting services behind one mutex: start checks the
 * configuration, stores the services and then starts them in order, and trackEvent forwards each
 * event to the stored list. The mutex covers only the shared state; services are called after it
 * is released, so one that calls back into this class does not deadlock.
 */
#include "Components/Reporting.h"

#include "Components/Logger.h"

#include <mutex>

namespace tarrowin {

namespace {

struct ClientState {
    std::mutex mutex;
    bool started = false;
    std::vector<std::shared_ptr<ReportingService>> services;
};

ClientState& client() {
    static ClientState state;
    return state;
}

const Logger& log() {
    static const Logger logger(QStringLiteral("Reporting"));
    return logger;
}

} // namespace

bool Reporting::start(const QString& secret, const QString& endpoint,
                      std::vector<std::shared_ptr<ReportingService>> services) {
    QString reason;
    const auto configuration = ReportingConfiguration::validated(secret, endpoint, &reason);
    if (!configuration) {
        log().info(QStringLiteral("reporting is off: ") + reason);
        return false;
    }
    {
        const std::lock_guard lock(client().mutex);
        if (client().started) {
            return false;
        }
        // The services are stored before they are started, so an event tracked from another thread
        // can reach a service ahead of its start.
        client().started = true;
        client().services = services;
    }
    for (const auto& service : services) {
        service->start(*configuration);
    }
    // User info and query are cut from the logged endpoint because either can carry credentials.
    log().info(QStringLiteral("reporting started for ") +
               configuration->endpoint.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    return true;
}

bool Reporting::isStarted() {
    const std::lock_guard lock(client().mutex);
    return client().started;
}

void Reporting::trackEvent(const QString& name, const ReportingProperties& properties) {
    std::vector<std::shared_ptr<ReportingService>> services;
    {
        const std::lock_guard lock(client().mutex);
        // The copied shared pointers keep each service alive through the loop even if the list is
        // replaced meanwhile.
        services = client().services;
    }
    for (const auto& service : services) {
        service->trackEvent(name, properties);
    }
}

void Reporting::installForTesting(std::vector<std::shared_ptr<ReportingService>> services) {
    const std::lock_guard lock(client().mutex);
    // The started flag is left alone, so a later start with a usable configuration still succeeds
    // and replaces these services.
    client().services = std::move(services);
}

void Reporting::resetForTesting() {
    const std::lock_guard lock(client().mutex);
    client().started = false;
    client().services.clear();
}

} // namespace tarrowin
