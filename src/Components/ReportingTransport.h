#pragma once

#include "Components/ReportingConfiguration.h"

#include <QByteArray>
#include <QObject>

#include <functional>

class QNetworkAccessManager;

namespace tarrowin {

// Posts JSON documents to the reporting endpoint, the secret in a request header. Lives on the thread that
// made it.
class ReportingTransport : public QObject {
    Q_OBJECT
public:
    explicit ReportingTransport(QObject* parent = nullptr);

    void setConfiguration(const ReportingConfiguration& configuration) { m_configuration = configuration; }

    // Posts the body to the endpoint's segment; `done` hears whether the service took it (a 2xx answer).
    void post(const QString& segment, const QByteArray& json, std::function<void(bool accepted)> done);

private:
    QNetworkAccessManager* m_network = nullptr;
    ReportingConfiguration m_configuration;
};

} // namespace tarrowin
