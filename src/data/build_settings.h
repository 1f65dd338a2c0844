// Settings supplied with the build: advertisement unit ids, the analytics application id and
// channel, the store package id and web page, and the Android plugin's package.
//
// The values here are placeholders of the right forms; a release build replaces them in this one
// file. build_settings.cpp checks the forms at compile time, so a mistyped id fails the build.
#pragma once

#include <string_view>

namespace brick {

struct BuildSettings {
  // Application id at the analytics service: 32 upper-case hexadecimal digits.
  static constexpr std::string_view AnalyticsAppId = "0123456789ABCDEF0123456789ABCDEF";
  // Distribution channel reported when analytics starts: one word of 12 Latin letters.
  static constexpr std::string_view AnalyticsChannel = "ExampleStore";

  // One unit id per placement, each "ca-app-pub-" + 16 digits + "/" + 10 digits.
  struct AdUnitIds {
    std::string_view fullScreen;
    std::string_view rewardDraw;
    std::string_view rewardTreble;
  };
  // Android's set also serves every platform other than iOS.
  static constexpr AdUnitIds AndroidAdUnits = {"ca-app-pub-0000000000000000/1000000001",
                                               "ca-app-pub-0000000000000000/1000000002",
                                               "ca-app-pub-0000000000000000/1000000003"};
  static constexpr AdUnitIds IosAdUnits = {"ca-app-pub-0000000000000000/2000000001",
                                           "ca-app-pub-0000000000000000/2000000002",
                                           "ca-app-pub-0000000000000000/2000000003"};

  // The game's package id in the phone's store (the rating link opens its page).
  static constexpr std::string_view StorePackageId = "com.example.brickrun";
  // The game's page on the store's web site (the comment link).
  static constexpr std::string_view StorePageUrl =
      "https://store.example.com/apps/details?id=com.example.brickrun";
  // Java package of the game's Android plugin class VosselUtil.
  static constexpr std::string_view PluginPackage = "com.example.vosselutil";
};

}  // namespace brick
