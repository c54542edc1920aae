#pragma once

#include <QString>
#include <QStringList>

// The menu queries a radio model is asked when the window is laid out for it: its
// microphone-equaliser items and a few single settings. One family that differs only in
// its tables; there is no profile for the FT-950.
struct ProfileTables {
    QStringList micEqQueries;
    QStringList settingQueries;  // an entry may hold two queries, sent as one text
};

template <int ModelId>
class ModelProfile {
public:
    virtual ~ModelProfile() = default;
    static const ProfileTables& tables();
    QString MicEqQuery(int index) const { return tables().micEqQueries.at(index); }
    int micEqCount() const { return int(tables().micEqQueries.size()); }
    // Each setting query through the main window's sender, 5 ms after each: the radio
    // drops menu queries that arrive back to back.
    void SendSettingQueries() const;
};

using FT710 = ModelProfile<800>;
using FT891 = ModelProfile<650>;
using FT991A = ModelProfile<670>;
using FT991 = ModelProfile<570>;
using FTdx10 = ModelProfile<761>;
using FTdx3000 = ModelProfile<462>;

template <> const ProfileTables& FT710::tables();
template <> const ProfileTables& FT891::tables();
template <> const ProfileTables& FT991A::tables();
template <> const ProfileTables& FT991::tables();
template <> const ProfileTables& FTdx10::tables();
template <> const ProfileTables& FTdx3000::tables();

extern const FT710 Ft710Profile;
extern const FTdx10 FtDx10Profile;
extern const FT891 Ft891Profile;
extern const FT991 Ft991Profile;
extern const FT991A Ft991AProfile;
extern const FTdx3000 FtDx3000Profile;

// "EX" + prefix-wide item numbers first..last, each closed by ";" ("EX030301;" ...).
QStringList menuQueryRange(const QString& firstQuery, int count);
