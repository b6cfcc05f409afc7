// The toolkit's own sample application: a small navigation stack that uses every kind of control, so the
// script driver, the browser front end and the tests can drive the same screens.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sample {

// A real PNG image of w x h pixels in one colour (the sample's artwork, and test images).
std::string pngBytes(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Lays the sample's bundle (images, a page, a file that is not an image) under the shared device root's
// "/Applications/Sample.app". Returns false when it cannot be written.
bool installBundle();

// Makes the application object, its window and the sample's navigation stack, and launches it.
// Needs a shared device root (a foundation::ScopedRoot) to hold the bundle.
void launch();

// Serves the launched sample with the browser front end until the application ends; returns the exit status.
// `address` is the argument of --serve ("[ADDR:]PORT").
using ServeFn = std::function<int(const std::string& address)>;

// The sample program: `ui_sample [--root DIR] (--script | --serve [ADDR:]PORT) [--verbose]`. Without --root a
// temporary device root is made under /tmp and removed when the program ends. `serve` may be empty when the
// program is built without the browser front end.
int runSample(int argc, char** argv, const ServeFn& serve);

}  // namespace sample
