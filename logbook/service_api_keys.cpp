#include "logbook/service_api_keys.h"

ServiceAPIKeys::ServiceAPIKeys() { BuildServiceTables(); }

void ServiceAPIKeys::BuildServiceTables() {
    ServiceNames = {{0, QStringLiteral("Google")},  {1, QStringLiteral("Here")},
                    {2, QStringLiteral("Azure")},   {3, QStringLiteral("Bing")},
                    {4, QStringLiteral("TomTom")},  {5, QStringLiteral("Map Box")},
                    {6, QStringLiteral("OpenLayers")}, {7, QStringLiteral("Map Kit")},
                    {8, QStringLiteral("Leaflet")}};
    for (quint8 id = 0; id < ServiceNames.size(); ++id) ServiceIds.emplace(ServiceNames[id], id);
}

QString ServiceAPIKeys::ServiceNameById(quint8 id) const {
    const auto it = ServiceNames.find(id);
    return it == ServiceNames.end() ? QString() : it->second;
}

quint8 ServiceAPIKeys::SelectServiceByName(const QString& name) const {
    const auto it = ServiceIds.find(name);
    return it != ServiceIds.end() ? it->second : ServiceIds.at(QStringLiteral("OpenLayers"));
}

ServiceAPIKeys& serviceApiKeys() {
    static ServiceAPIKeys table;
    return table;
}
