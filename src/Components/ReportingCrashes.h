#pragma once

#include "Components/ReportingService.h"

#include <QObject>
#include <QString>

namespace tarrowin {

class ReportingTransport;

// The crash-reporting service: a fatal signal leaves a report in the crash folder; the next start sends the
// reports found there and removes each one the service took.
class ReportingCrashes : public QObject, public ReportingService {
    Q_OBJECT
public:
    explicit ReportingCrashes(QString folder, QObject* parent = nullptr);
    ~ReportingCrashes() override;

    void start(const ReportingConfiguration& configuration) override;

    const QString& folder() const { return m_folder; }

    // Makes a fatal signal (segmentation fault, bus error, abort, illegal instruction, arithmetic error) write a
    // report into the folder before the process ends as it would have. Usable without the rest of the service.
    static bool installHandlers(const QString& folder);
    // Puts back the handlers that were there before.
    static void restoreHandlers();

    // The reports waiting in the folder.
    QStringList pendingReports() const;

signals:
    // A pending report was sent and removed.
    void reportSent(const QString& fileName);

private:
    void sendPendingReports();

    QString m_folder;
    ReportingTransport* m_transport;
    bool m_installed = false;
};

} // namespace tarrowin
