#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace tarrowin {

// Where the reporting client sends and how it proves who it is. The secret goes only into a request header;
// it is never written to a log or shown.
struct ReportingConfiguration {
    QString secret;
    QUrl endpoint;

    // A configuration only when the secret is 32 lowercase hexadecimal digits and the endpoint is an https URL,
    // or an http URL on the loopback interface; otherwise absent with the reason (which never holds the secret).
    static std::optional<ReportingConfiguration> validated(const QString& secret, const QString& endpoint,
                                                           QString* reason = nullptr);

    // The endpoint with one more path segment ("events", "crashes").
    QUrl endpointFor(const QString& segment) const;
};

} // namespace tarrowin
