#include "radio/model_profiles.h"

#include "app/form1.h"
#include "platform/services.h"

QStringList menuQueryRange(const QString& firstQuery, int count) {
    // "EX030301;" -> item "030301", kept at its width with leading zeros.
    const QString item = firstQuery.mid(2, firstQuery.size() - 3);
    const int first = item.toInt();
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("EX%1;").arg(first + i, int(item.size()), 10, QLatin1Char('0'));
    return out;
}

template <>
const ProfileTables& FT710::tables() {
    static const ProfileTables t{menuQueryRange("EX030301;", 19),
                                 {"EX010411;", "EX020201;", "EX020202;", "EX030104;", "EX030115;"}};
    return t;
}
template <>
const ProfileTables& FT891::tables() {
    static const ProfileTables t{menuQueryRange("EX1501;", 18), {"EX0811;", "EX0401;", "EX0402;", "EX0514;"}};
    return t;
}
template <>
const ProfileTables& FT991A::tables() {
    static const ProfileTables t{menuQueryRange("EX119;", 18), {"EX073;", "EX012;", "EX013;", "EX036;"}};
    return t;
}
template <>
const ProfileTables& FT991::tables() {
    static const ProfileTables t{menuQueryRange("EX121;", 18), {"EX073;", "EX012;", "EX013;", "EX036;"}};
    return t;
}
template <>
const ProfileTables& FTdx10::tables() {
    static const ProfileTables t{menuQueryRange("EX030301;", 19),
                                 {"EX010413;", "EX020201;", "EX020202;", "EX030116;"}};
    return t;
}
template <>
const ProfileTables& FTdx3000::tables() {
    static const ProfileTables t{menuQueryRange("EX159;", 18), {"EX077;", "EX017;EX019;", "EX018;EX020;"}};
    return t;
}

template <int ModelId>
void ModelProfile<ModelId>::SendSettingQueries() const {
    for (const QString& q : tables().settingQueries) {
        Form1->SendCatCommand(q);
        platform::sleepMs(5);
    }
}

template class ModelProfile<800>;
template class ModelProfile<650>;
template class ModelProfile<670>;
template class ModelProfile<570>;
template class ModelProfile<761>;
template class ModelProfile<462>;

const FT710 Ft710Profile;
const FTdx10 FtDx10Profile;
const FT891 Ft891Profile;
const FT991 Ft991Profile;
const FT991A Ft991AProfile;
const FTdx3000 FtDx3000Profile;
