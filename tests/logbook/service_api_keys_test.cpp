#include "logbook/service_api_keys.h"

#include <gtest/gtest.h>

TEST(ServiceApiKeys, NineServicesByIdAndExactNameLookUp) {
    const ServiceAPIKeys& t = serviceApiKeys();
    EXPECT_EQ(t.ServiceCount(), 9);
    EXPECT_EQ(t.ServiceNameById(5), "Map Box");
    EXPECT_EQ(t.ServiceNameById(6), "OpenLayers");
    const std::pair<const char*, int> names[] = {
        {"Google", 0}, {"Leaflet", 8}, {"leaflet", 6}, {"Open Layers", 6}, {"", 6}, {" Bing", 6}, {"Bing", 3}};
    for (const auto& [name, id] : names) EXPECT_EQ(t.SelectServiceByName(name), id) << name;
}
