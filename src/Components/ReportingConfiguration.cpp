/*
 * Turns a raw secret and endpoint into a configuration, or into the reason there is none. The
 * checks run from the secret to the endpoint's presence, form and scheme, and the first failure
 * decides the reason. A validated configuration then derives request URLs by extending the
 * endpoint's path.
 */
#include "Components/ReportingConfiguration.h"

#include <QHostAddress>

namespace tarrowin {

namespace {

bool isLowercaseHexSecret(const QString& secret) {
    if (secret.size() != 32) {
        return false;
    }
    for (const QChar character : secret) {
        // Comparing against ASCII ranges refuses uppercase letters and the digits of other
        // scripts, which QChar::isDigit would let through.
        const bool digit = character >= u'0' && character <= u'9';
        const bool letter = character >= u'a' && character <= u'f';
        if (!digit && !letter) {
            return false;
        }
    }
    return true;
}

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    // QHostAddress parses literal addresses without a name lookup, so any host name other than
    // localhost gives a null address and counts as remote.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

void setReason(QString* reason, const QString& text) {
    if (reason) {
        *reason = text;
    }
}

} // namespace

std::optional<ReportingConfiguration> ReportingConfiguration::validated(const QString& secret, const QString& endpoint,
                                                                        QString* reason) {
    if (secret.isEmpty()) {
        setReason(reason, QStringLiteral("no application secret is configured"));
        return std::nullopt;
    }
    if (!isLowercaseHexSecret(secret)) {
        setReason(reason, QStringLiteral("the application secret is not 32 lowercase hexadecimal digits"));
        return std::nullopt;
    }
    if (endpoint.isEmpty()) {
        setReason(reason, QStringLiteral("no endpoint is configured"));
        return std::nullopt;
    }
    const QUrl url(endpoint, QUrl::StrictMode);
    // A relative path can parse as a valid URL, so the host is checked as well.
    if (!url.isValid() || url.host().isEmpty()) {
        setReason(reason, QStringLiteral("the endpoint is not a valid URL"));
        return std::nullopt;
    }
    const QString scheme = url.scheme().toLower();
    // The secret travels in a header: over plain http it would cross the network in the clear.
    const bool secure = scheme == QStringLiteral("https");
    // Plain http to localhost passes; http to another host name, or any other scheme, is refused.
    const bool loopback = scheme == QStringLiteral("http") && isLoopbackHost(url.host());
    if (!secure && !loopback) {
        setReason(reason, QStringLiteral("the endpoint must use https (plain http only on the loopback interface)"));
        return std::nullopt;
    }
    return ReportingConfiguration{secret, url};
}

QUrl ReportingConfiguration::endpointFor(const QString& segment) const {
    QUrl url = endpoint;
    QString path = url.path();
    // A base path of /v1 or /v1/ gives /v1/events for the segment "events", and an empty path
    // gives /events.
    if (!path.endsWith(u'/')) {
        path += u'/';
    }
    url.setPath(path + segment);
    return url;
}

} // namespace tarrowin
