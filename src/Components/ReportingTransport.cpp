#include "Components/ReportingTransport.h"

#include "BuildInfo.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tarrowin {

ReportingTransport::ReportingTransport(QObject* parent) : QObject(parent) {}

void ReportingTransport::post(const QString& segment, const QByteArray& json, std::function<void(bool)> done) {
    QNetworkRequest request(m_configuration.endpointFor(segment));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tarrowin/" TARROWIN_VERSION));
    request.setRawHeader("App-Secret", m_configuration.secret.toLatin1());
    // Redirects could carry the secret to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(30000);
    // Made at the first post: most runs send nothing, and making it looks up the network plug-ins at start-up.
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
    }
    QNetworkReply* reply = m_network->post(request, json);
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool accepted = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        reply->deleteLater();
        if (done) {
            done(accepted);
        }
    });
}

} // namespace tarrowin
