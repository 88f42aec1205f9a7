// The Windows bench has no PNG library (Debian ships none for mingw-w64):
// images are drawn, but not written.
#include "host/render/render.h"

namespace bench::render {

bool png_supported() { return false; }
bool write_png(const Image&, const std::string&) { return false; }

}  // namespace bench::render
