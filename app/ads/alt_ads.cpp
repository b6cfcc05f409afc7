#include "alt_ads.h"

#include <string>

#include "config.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/shell.h"
#include "shell/hosts_file.h"

namespace togglepane {
namespace {

// The ad libraries write here as whatever user the application runs as; everything must stay writable.
void prepareAdFolders() {
    namespace files = foundation::files;
    const std::string caches = "/var/mobile/Library/Caches/";
    const std::string adsCache = caches + config::kAdMobAdsCacheDirectory;
    // Results are ignored on purpose: a folder that cannot be made only costs the ad its cache.
    (void)files::mkdir("/var/mobile/Documents", 0777);
    (void)files::mkdir("/var/mobile/Documents/admob", 0777);
    (void)files::chmod("/var/mobile/Documents", 0777);
    (void)files::chmod("/var/mobile/Documents/mobclix.db", 0777);
    (void)files::mkdir(caches + config::kAdMobCacheDirectory, 0777);
    (void)files::mkdir(adsCache, 0777);
    (void)files::chmod(caches + config::kAdMobCacheDirectory, 0777);
    (void)files::chmod(adsCache, 0777);
    (void)files::chmod(adsCache + "/" + config::kAdMobAdsCacheSubdirectory, 0777);
}

}  // namespace

std::shared_ptr<AltAds> AltAds::create(ui::Rect frame, ui::Window& window) {
    prepareAdFolders();
    auto banner = std::shared_ptr<AltAds>(new AltAds(frame));
    banner->window = &window;
    foundation::log("Making spacerview\n");
    auto spacer = ui::View::create({0, 0, 320, 55});
    spacer->setBackgroundColor(ui::Color::black());
    banner->addSubview(spacer);
    foundation::log("Spacerview released\n");
    window.addSubview(banner);
    return banner;
}

bool AltAds::isAdBlockingEnabled() {
    return hosts::fileNamesAny(hosts::kHostsPath, config::blockCheckHosts());
}

void AltAds::MobclixEndApplication() {
    (void)foundation::files::chmod("/var/mobile/Documents", 0777);
    (void)foundation::files::chmod("/var/mobile/Documents/mobclix.db", 0777);
    // Its exit status is of no interest: a failed ownership repair is retried at the next exit.
    (void)foundation::shell::run("chown -R mobile:mobile /var/mobile/Documents", 0);
}

}  // namespace togglepane
