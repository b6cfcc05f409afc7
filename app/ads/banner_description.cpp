/*
 * Turns the banner's subviews into one line of text: describeBanner walks them from the topmost
 * down, skips hidden ones and stops at the first that shows something, and adPageText reduces that
 * ad's HTML to its visible text.
 */
#include "ads/banner_description.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "adnetworks/gad_banner_view.h"
#include "adnetworks/mm_ad_view.h"
#include "adnetworks/mmab_banner_xl_ad_view.h"
#include "ui/ui.h"

namespace togglepane {

namespace {
// Lowercases only the text side, so `word` must be given in lowercase. Running past the end of
// `text` counts as a mismatch, so "<SCRIPT" at 1 matches "script".
bool startsWithNoCase(const std::string& text, std::size_t at, const char* word) {
    for (std::size_t i = 0; word[i]; ++i)
        if (at + i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[at + i])) != static_cast<unsigned char>(word[i]))
            return false;
    return true;
}

// The name an ad library's view goes by, or nullptr for a view that is not one.
const char* networkName(const ui::View& view) {
    if (dynamic_cast<const adnetworks::GADBannerView*>(&view)) return "AdMob";
    if (dynamic_cast<const adnetworks::MMAdView*>(&view)) return "Millennial Media";
    if (dynamic_cast<const adnetworks::MMABannerXLAdView*>(&view)) return "Mobclix";
    return nullptr;
}
}  // namespace

// Worked example: "<p>Buy&nbsp;now</p>" gives "Buy now". The tag sets `space`, but nothing is
// written yet, so there is no leading blank. "&nbsp;" reads as a blank. The closing tag's pending
// blank is dropped because nothing follows it.
std::string adPageText(const std::string& html, std::size_t limit) {
    std::string text;
    bool space = false;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            // The contents of style and script elements are not shown.
            for (const char* hidden : {"style", "script"}) {
                // For a style or script element, `i` jumps to its "</style" or "</script" tag, and
                // the '>' search below then skips that closing tag too. With no closing tag, the
                // rest of the page is dropped.
                if (startsWithNoCase(html, i + 1, hidden)) {
                    std::size_t close = html.find(std::string("</") + hidden, i);
                    i = close == std::string::npos ? html.size() : close;
                    break;
                }
            }
            std::size_t end = html.find('>', i);
            i = end == std::string::npos ? html.size() : end + 1;
            space = true;
            continue;
        }
        std::string piece(1, html[i]);
        std::size_t step = 1;
        static constexpr std::pair<std::string_view, const char*> kEntities[] = {
            {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}};
        // The entities differ from one another, so at most one matches at `i`. An unknown entity
        // such as "&copy;" is kept as a literal '&' followed by its letters.
        for (auto [entity, value] : kEntities)
            if (html.compare(i, entity.size(), entity) == 0) {
                piece = value;
                step = entity.size();
            }
        i += step;
        if (std::isspace(static_cast<unsigned char>(piece[0]))) {
            space = true;
            continue;
        }
        if (space && !text.empty()) text += ' ';
        space = false;
        text += piece;
    }
    if (text.size() > limit) {
        // `text.size() > limit` makes `text[cut]` valid. Stepping back over continuation bytes
        // (10xxxxxx) keeps a multi-byte UTF-8 character from being split before "..." is added.
        std::size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
        text = text.substr(0, cut) + "...";
    }
    return text;
}

std::string describeBanner(const ui::View& banner) {
    const auto& views = banner.subviews();
    // Later subviews lie on top, so the walk runs backwards to judge the topmost visible view
    // first.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        const ui::View& view = **it;
        if (view.isHidden()) continue;
        if (const char* network = networkName(view)) {
            // An ad view without an ad is see-through: what lies below shows.
            auto* ad = dynamic_cast<const adnetworks::AdBanner*>(&view);
            if (ad && ad->hasAd())
                return std::string("Ad banner: ") + network + " ad \"" + adPageText(ad->adContent()) + "\"";
            continue;
        }
        if (auto* web = dynamic_cast<const ui::WebView*>(&view)) {
            if (web->hasContent()) return "Ad banner: house ad \"" + adPageText(web->content()) + "\"";
            return "Ad banner: house ad (loading)";
        }
        // A view with a background colour, such as the black backdrop, ends the walk. Other plain
        // views are passed over.
        if (view.backgroundColor()) return "Ad banner: no ad (black)";
    }
    return "Ad banner: no ad";
}

}  // namespace togglepane
