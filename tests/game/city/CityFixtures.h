#pragma once
// Small maps for city tests: the legend and landmark lines are shared, the rows vary.
#include <string>

#include "game/city/CityMap.h"

namespace siren::test {

inline CityMap smallCity(const std::string& rows, const std::string& landmarks = "") {
    std::string text =
        "[city]\ntile 20\n"
        "[legend]\n# road\n= bridge\n~ water\n, park\n. plaza\n1 building 1 8\n"
        "[landmarks]\n" +
        landmarks + "[map]\n" + rows;
    return CityMap::parse(text, "test.map");
}

} // namespace siren::test
