// PNG output on the Windows bench through the system's imaging component:
// Debian has no libpng for mingw-w64, and the system's encoder is what a
// Windows user of the bench has anyway. The picture is encoded into memory
// and written with the C library, so a path means the same on both benches.
#include <windows.h>
// After windows.h, which brings the COM declarations the codec header needs.
#include <wincodec.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "host/render/render.h"

namespace bench::render {
namespace {

template <class T>
struct Releaser {
  void operator()(T* p) const {
    if (p) p->Release();
  }
};
template <class T>
using Com = std::unique_ptr<T, Releaser<T>>;

// COM stays initialised for the call only; a thread that already runs COM in
// the other apartment model serves as it is.
class ComScope {
 public:
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  bool usable() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT hr_;
};

bool encode(const Image& image, std::vector<unsigned char>& out) {
  const UINT width = UINT(image.width()), height = UINT(image.height());
  if (size_t(width) * 4 > std::numeric_limits<UINT>::max() / height) return false;
  const UINT stride = width * 4;
  // The encoder takes blue, green, red, alpha, not premultiplied: the alpha
  // of a transparent gauge corner stays as drawn.
  std::vector<BYTE> bgra(size_t(stride) * height);
  const std::vector<Rgba>& pixels = image.pixels();
  for (size_t i = 0; i < pixels.size(); ++i) {
    bgra[i * 4 + 0] = pixels[i].b;
    bgra[i * 4 + 1] = pixels[i].g;
    bgra[i * 4 + 2] = pixels[i].r;
    bgra[i * 4 + 3] = pixels[i].a;
  }

  IWICImagingFactory* raw_factory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&raw_factory))))
    return false;
  Com<IWICImagingFactory> factory(raw_factory);
  IStream* raw_stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &raw_stream))) return false;
  Com<IStream> stream(raw_stream);
  IWICBitmapEncoder* raw_encoder = nullptr;
  if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &raw_encoder))) return false;
  Com<IWICBitmapEncoder> encoder(raw_encoder);
  if (FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache))) return false;
  IWICBitmapFrameEncode* raw_frame = nullptr;
  if (FAILED(encoder->CreateNewFrame(&raw_frame, nullptr))) return false;
  Com<IWICBitmapFrameEncode> frame(raw_frame);
  if (FAILED(frame->Initialize(nullptr)) || FAILED(frame->SetSize(width, height))) return false;
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  // An encoder that cannot take the format offers another one instead;
  // converting behind the caller's back would change the picture.
  if (FAILED(frame->SetPixelFormat(&format)) || format != GUID_WICPixelFormat32bppBGRA)
    return false;
  if (FAILED(frame->WritePixels(height, stride, UINT(bgra.size()), bgra.data())) ||
      FAILED(frame->Commit()) || FAILED(encoder->Commit()))
    return false;

  HGLOBAL memory = nullptr;
  if (FAILED(GetHGlobalFromStream(stream.get(), &memory))) return false;
  STATSTG stat{};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart == 0 ||
      stat.cbSize.QuadPart > GlobalSize(memory))
    return false;
  const void* bytes = GlobalLock(memory);
  if (!bytes) return false;
  out.assign(static_cast<const unsigned char*>(bytes),
             static_cast<const unsigned char*>(bytes) + size_t(stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  return true;
}

}  // namespace

bool write_png(const Image& image, const std::string& path) {
  if (image.empty()) return false;
  std::vector<unsigned char> png;
  {
    ComScope com;
    if (!com.usable() || !encode(image, png)) return false;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  if (std::fwrite(png.data(), 1, png.size(), file.get()) != png.size()) return false;
  // A write the system could not finish shows at the flush or the close.
  const bool flushed = std::fflush(file.get()) == 0;
  return std::fclose(file.release()) == 0 && flushed;
}

}  // namespace bench::render
