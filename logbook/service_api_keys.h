#pragma once

#include <QString>
#include <map>

// The map services the map can draw with, by the map's service number. Built once before
// the first window; nothing changes it afterwards.
class ServiceAPIKeys {
public:
    ServiceAPIKeys();
    virtual ~ServiceAPIKeys() = default;

    int ServiceCount() const { return int(ServiceNames.size()); }
    QString ServiceNameById(quint8 id) const;
    // Exact, case-sensitive match; any other name falls back to "OpenLayers".
    quint8 SelectServiceByName(const QString& name) const;

private:
    void BuildServiceTables();

    std::map<quint8, QString> ServiceNames;
    std::map<QString, quint8> ServiceIds;
};

// The one table of the program.
extern ServiceAPIKeys& serviceApiKeys();
