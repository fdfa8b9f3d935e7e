// The city map: a map or one CityMapError naming the file; nothing else is thrown.
#include "game/city/CityMap.h"
#include "tests/fuzz/FuzzTarget.h"

SIREN_FUZZ_TARGET(citymap) {
    try {
        siren::CityMap map = siren::CityMap::parse(input, "city/fuzz.map");
        if (map.rows() <= 0 || map.cols() <= 0) siren::fuzz::fail("a map without tiles was accepted");
    } catch (const siren::CityMapError& e) {
        siren::fuzz::requirePrintable(e.what(), "city map error");
    }
}
