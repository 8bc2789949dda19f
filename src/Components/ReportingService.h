#pragma once

#include "Components/ReportingConfiguration.h"

#include <QMap>
#include <QString>

namespace tarrowin {

using ReportingProperties = QMap<QString, QString>;

// One service of the reporting client (crash reports, usage analytics). The client starts its services in the
// order it was given them and hands every tracked event to each.
class ReportingService {
public:
    virtual ~ReportingService() = default;

    // Called once, on the main thread, when the client starts with a usable configuration.
    virtual void start(const ReportingConfiguration& configuration) = 0;

    // Called from any thread; services that do not collect events ignore it.
    virtual void trackEvent(const QString& name, const ReportingProperties& properties) {
        (void)name;
        (void)properties;
    }
};

} // namespace tarrowin
