/*
 * Carries out a --render request. It checks the request first, then writes one of three things:
 * the gallery folder, the root's current window or widget through renderShown, or a named theme's
 * window through renderWindow. Sizes and what the theme lacks go to standard output, and problems
 * go to standard error. A SpringBoard is built only after the request has passed its checks, and
 * every path returns one of the statuses listed with runRender.
 */
#include "render_command.h"

#include <cstdio>

#include "foundation/files.h"
#include "gallery.h"
#include "render.h"
#include "theme.h"
#include "widget_render.h"

namespace springboard {

namespace {

// Returns 1 with the error message when the PNG cannot be written and 0 otherwise, so a caller can
// return any non-zero status unchanged.
int writePicture(const Bitmap& picture, const std::string& out) {
    if (auto status = picture.writeReal(out); !status) {
        std::fprintf(stderr, "springboard: cannot write %s: %s\n", out.c_str(),
                     status.error().message().c_str());
        return 1;
    }
    return 0;
}

// Every installed theme's window beside its check, as a page and its pictures in one folder.
int writeGalleryFolder(const std::string& folder) {
    auto written = writeGallery(folder, HomeState::load());
    if (!written) {
        std::fprintf(stderr, "springboard: %s\n", written.error().message().c_str());
        return 1;
    }
    // Each name that writeGallery reports is printed as folder/name, one per line.
    for (const std::string& name : *written) std::printf("%s/%s\n", folder.c_str(), name.c_str());
    return 0;
}

}  // namespace

// Without a theme: what the root's home screen shows. With one: that theme's own pictures, for its author.
int runRender(const RenderRequest& request) {
    // The gallery is handled before the other checks, so --scale, --theme and --landscape have no
    // effect on it.
    if (request.what == "gallery") return writeGalleryFolder(request.out);
    if (request.what != "window" && request.what != "widget") {
        std::fprintf(stderr, "springboard: --render knows only \"window\", \"widget\" and \"gallery\"\n");
        return 2;
    }
    if (request.scale != 1 && request.scale != 2) {
        std::fprintf(stderr, "springboard: --scale is 1 or 2\n");
        return 2;
    }
    const std::string& theme = request.theme;
    if (!theme.empty() && request.what == "widget") {
        std::fprintf(stderr, "springboard: --theme draws the window only; the widget shows the root's\n");
        return 2;
    }
    // The name must pass isPlainName and its folder must exist. Either failure is reported as "not
    // installed" with status 1, not as a wrong request.
    if (!theme.empty() &&
        (!isPlainName(theme) || !foundation::files::isDirectory(contract::theme::folder(theme)))) {
        std::fprintf(stderr, "springboard: no theme named \"%s\" is installed\n", theme.c_str());
        return 1;
    }
    // A fresh SpringBoard loads the home state. Landscape is reached by dispatching the same
    // rotate event a script sends, before anything is drawn.
    SpringBoard board;
    if (request.landscape) {
        if (foundation::Result<void> turned = board.dispatch({{"type", "rotate"}}); !turned) {
            std::fprintf(stderr, "springboard: %s\n", turned.error().message().c_str());
            return 1;
        }
    }
    if (theme.empty()) {
        const auto surface = request.what == "window" ? Surface::Window : Surface::Widget;
        auto shown = renderShown(board, surface, request.scale);
        if (!shown) {
            std::fprintf(stderr, "springboard: the %s does not open: %s\n", request.what.c_str(),
                         shown.error().message().c_str());
            return 1;
        }
        if (int status = writePicture(shown->picture, request.out)) return status;
        std::printf("%s: %dx%d, %d row(s)\n", request.out.c_str(), shown->picture.width(),
                    shown->picture.height(), shown->layout.rows);
        return 0;
    }
    RenderOptions options;
    options.scale = request.scale;
    // The window's height limit comes from the scene's screen. After the rotation that height is
    // the shorter side, and 480 is used when the scene lacks the field.
    options.screenHeight = board.scene()["screen"].value("height", 480);
    options.infoLines = board.infoLines();
    RenderedWindow window = renderWindow(theme, board.state(), options);
    if (int status = writePicture(window.picture, request.out)) return status;
    std::printf("%s: %dx%d, %d row(s)\n", request.out.c_str(), window.picture.width(),
                window.picture.height(), window.layout.rows);
    if (window.missing.empty()) std::printf("theme %s has every required image\n", theme.c_str());
    for (const auto& image : window.missing) std::printf("missing: %s\n", image.c_str());
    for (const auto& toggle : window.borrowedToggles) std::printf("from Default: %s\n", toggle.c_str());
    for (const auto& toggle : window.blankToggles) std::printf("blank: %s\n", toggle.c_str());
    // A status of 3 still leaves the picture written. Borrowed or blank toggles are only listed
    // and do not change the status.
    return window.missing.empty() ? 0 : 3;
}

}  // namespace springboard
