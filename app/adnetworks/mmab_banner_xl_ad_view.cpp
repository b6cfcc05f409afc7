/*
 * Mobclix view and a count of ads shown that all such views share. getAd asks the configured
 * Mobclix server for one ad with the ad code, and each ad received raises a function-local static
 * counter. endApplication adds this run's count to the total stored in the plist database and
 * writes it back. The counter is reset only after a successful write.
 */
#include "mmab_banner_xl_ad_view.h"

#include "config.h"
#include "foundation/plist.h"

namespace adnetworks {

std::shared_ptr<MMABannerXLAdView> MMABannerXLAdView::create(ui::Rect frame) {
    return make(frame);
}

void MMABannerXLAdView::getAd() {
    std::weak_ptr<View> weak = weak_from_this();
    requestAd(adRequestUrl(togglepane::config::current().mobclixAdServer, kAdPath, {{"code", adCode_}}),
              [weak](bool gotAd, const std::string&) {
                  auto view = std::static_pointer_cast<MMABannerXLAdView>(weak.lock());
                  if (!view) return;
                  // Counted before the delegate check, so ads count even when no delegate is set.
                  if (gotAd) ++Mobclix::shownCounter();
                  if (!view->delegate_) return;
                  if (gotAd)
                      view->delegate_->adViewDidFinishLoad(*view);
                  else
                      view->delegate_->adViewDidFailLoad(*view);
              });
}

int& Mobclix::shownCounter() {
    static int shown = 0;
    return shown;
}

int Mobclix::adsShownThisRun() {
    return shownCounter();
}

void Mobclix::endApplication() {
    namespace plist = foundation::plist;
    std::int64_t earlier = 0;
    if (auto read = plist::readDictionary(kDatabasePath); read) {
        const auto& dict = *read->get<plist::Dict>();
        // A missing key or a value that is not an integer leaves the earlier total at 0.
        if (auto it = dict.find("AdsShown"); it != dict.end())
            if (const auto* total = it->second.get<std::int64_t>()) earlier = *total;
    }
    // For example, a stored 7 and 3 ads this run write 10 and reset the counter. The file is
    // rewritten with this single key.
    plist::Dict records{{"AdsShown", plist::Value(earlier + shownCounter())}};
    // The records are a courtesy to the ad network; a database that cannot be written costs nothing.
    if (plist::writeFile(kDatabasePath, plist::Value(records), plist::Format::Xml)) shownCounter() = 0;
}

}  // namespace adnetworks
