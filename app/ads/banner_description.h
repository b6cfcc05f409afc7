// What the ad banner shows, in words: the source on top and the text of its ad, for the text front end and
// screen readers (the snapshot's "label" of the banner).
#pragma once
#include <string>

namespace ui {
class View;
}

namespace togglepane {

// The visible text of an ad page: tags, styles and scripts left out, blanks collapsed, a few entities read,
// cut to `limit` characters with "..." when longer.
std::string adPageText(const std::string& html, std::size_t limit = 80);

// "Ad banner: AdMob ad \"...\"", "Ad banner: house ad (loading)", "Ad banner: no ad (black)", from the
// banner's subviews, top first.
std::string describeBanner(const ui::View& banner);

}  // namespace togglepane
