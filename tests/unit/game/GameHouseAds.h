#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/HouseAds.h"

namespace testsupport {

// The game's own house ad, as the apps give it to the network: its reward pays the hint pages.
inline platform::HouseAdCreatives gameHouseAds() {
    std::string error;
    auto creatives =
        platform::loadHouseAdCreatives(std::string(ESCAPE_CONTENT_DIR) + "/scenes/ads/house.json", error);
    if (!creatives) ADD_FAILURE() << error;
    return creatives.value_or(platform::HouseAdCreatives{});
}

}  // namespace testsupport
