// The map-service table, and the map services' API keys saved from KeyGrid at close.
#include "logbook/service_api_keys.h"

#include "app/form1.h"
#include "cat/traffic_log.h"
#include "platform/data_folder.h"
#include "platform/durable_file.h"
#include "platform/grid_csv.h"

#include <QTableWidget>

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

QString TForm1::SaveApiKeyFile() {
    platform::ensureDataFolder();  // normally made at start-up; it may have been removed since
    const QString keyPath = platform::dataFolderPath() + QStringLiteral("/API_Key");
    if (m_apiKeyFileUnreadable) {
        // The keys in the grid did not come from that file; writing them would lose the user's.
        WriteTrafficLogLine(LogSys, LogWarning,
                            QStringLiteral("Map API keys not saved: %1 could not be read at start-up").arg(keyPath));
        return {};
    }
    // The keys are the user's secrets: owner-only from the first byte.
    const platform::DiskWrite written = platform::replaceFileDurably(
        keyPath, platform::writeGridCsv(platform::gridRows(KeyGrid)), platform::FileAccess::OwnerOnly);
    if (written.ok()) return {};
    // The close says it in its box: the traffic log goes with the window.
    const QString text = QStringLiteral("Map API keys could not be saved to %1: %2").arg(keyPath, written.error);
    WriteTrafficLogLine(LogSys, LogWarning, text);
    return text;
}
