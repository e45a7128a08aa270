// Renderer textures of an SDL2 window. The renderer is made for the first texture and destroyed
// with the last; textures take only layouts the renderer handles itself, so that YUV pictures
// are converted and every picture scaled by the renderer (on the graphics card when accelerated).
#include <algorithm>

#include "sdl_formats.h"
#include "sdl_window.h"

namespace jov {

// Gives SDL2 windows streaming textures. SdlWindow::CreateTexture shares one SdlRenderer among a
// window's textures through a weak pointer held by the window, so the renderer is made for the
// first texture and destroyed when the last texture holding it is gone. A window's renderer has
// one kind at a time, and a texture is made only for a format that renderer lists. Uploads copy
// areas widened to whole chroma samples through SDL's update calls; Present clears the target to
// black, stretches the whole texture into the destination and presents.
class SdlRenderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, JovRenderer kind) : renderer_(renderer), kind_(kind) {}
  ~SdlRenderer() { SDL_DestroyRenderer(renderer_); }
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;
  SDL_Renderer* get() const { return renderer_; }
  JovRenderer Kind() const { return kind_; }

 private:
  SDL_Renderer* renderer_;
  JovRenderer kind_;
};

namespace {

class SdlTexture : public JovTexture {
 public:
  SdlTexture(std::shared_ptr<SdlRenderer> renderer, SDL_Texture* texture, JovPixelFormat format, int32_t w,
             int32_t h)
      : renderer_(std::move(renderer)), texture_(texture), format_(format), width_(w), height_(h) {}
  ~SdlTexture() override { SDL_DestroyTexture(texture_); }
  JovPixelFormat Format() const override { return format_; }

  bool Upload(const JovPixels& picture, JovRect area) override {
    if (picture.data == nullptr || !(picture.format == format_)) return false;
    const bool yv12 = format_.fourcc == kJovYV12;
    // Every FourCC layout is widened to even columns; only YV12 also to even rows.
    if (yv12 || format_.fourcc != 0) {  // whole chroma samples
      const int32_t x1 = area.x + area.width, y1 = area.y + area.height;
      area.x &= ~1;
      area.width = ((x1 + 1) & ~1) - area.x;
      if (yv12) {
        area.y &= ~1;
        area.height = ((y1 + 1) & ~1) - area.y;
      }
    }
    // Copying is clipped to the smaller of texture and picture; when nothing is left,
    // SDL_IntersectRect is false and the call succeeds without copying.
    const SDL_Rect limit{0, 0, std::min(width_, picture.width), std::min(height_, picture.height)};
    const SDL_Rect wanted = ToSdl(area);
    SDL_Rect r;
    if (!SDL_IntersectRect(&wanted, &limit, &r)) return true;
    const uint32_t bytes = format_.BytesPerPixel();
    // Points at the first pixel of the clipped area; SDL steps rows by the picture's pitch.
    const uint8_t* at = picture.data + size_t(r.y) * picture.pitch + size_t(r.x) * bytes;
    if (!yv12) return SDL_UpdateTexture(texture_, &r, at, picture.pitch) == 0;
    const JovYv12Layout l = JovYv12(picture.pitch, picture.height);
    const int chromaPitch = picture.pitch / 2;
    // r is even for YV12, so halving gives the chroma sample of its corner; SDL takes the planes
    // in Y, U, V order, while the layout stores V before U.
    const size_t chroma = size_t(r.y / 2) * chromaPitch + size_t(r.x / 2);
    return SDL_UpdateYUVTexture(texture_, &r, at, picture.pitch, picture.data + l.u + chroma, chromaPitch,
                                picture.data + l.v + chroma, chromaPitch) == 0;
  }

  bool Present(JovRect destination) override {
    SDL_Renderer* r = renderer_->get();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    const SDL_Rect dst = ToSdl(destination);
    // The result reflects only the copy; the frame is presented even when it failed.
    const bool drawn = SDL_RenderCopy(r, texture_, nullptr, &dst) == 0;
    SDL_RenderPresent(r);
    return drawn;
  }

 private:
  // Members are destroyed after the destructor body, so the texture always goes before this owner
  // can release the renderer.
  std::shared_ptr<SdlRenderer> renderer_;
  SDL_Texture* texture_;
  JovPixelFormat format_;
  int32_t width_, height_;
};

bool Handles(SDL_Renderer* renderer, JovRenderer kind, Uint32 format) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  // An accelerated request is refused when SDL fell back to a renderer without the accelerated
  // flag.
  if (kind == JovRenderer::kAccelerated && (info.flags & SDL_RENDERER_ACCELERATED) == 0) return false;
  // The format must be one the renderer takes natively, so conversion and scaling stay in the
  // renderer.
  return std::find(info.texture_formats, info.texture_formats + info.num_texture_formats, format) !=
         info.texture_formats + info.num_texture_formats;
}

}  // namespace

std::unique_ptr<JovTexture> SdlWindow::CreateTexture(JovRenderer kind, const JovPixelFormat& format, int32_t width,
                                                     int32_t height) {
  const Uint32 sdlFormat = ToSdl(format);
  // Layouts that have no SDL equivalent and non-positive sizes give null before any renderer is
  // made.
  if (sdlFormat == SDL_PIXELFORMAT_UNKNOWN || width <= 0 || height <= 0) return nullptr;
  std::shared_ptr<SdlRenderer> renderer = renderer_.lock();
  if (renderer && renderer->Kind() != kind) return nullptr;  // a window has one renderer at a time
  if (!renderer) {
    UnlockPixels();
    const Uint32 flags = kind == JovRenderer::kAccelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
    SDL_Renderer* made = SDL_CreateRenderer(window_, -1, flags);
    if (made == nullptr) return nullptr;
    renderer = std::make_shared<SdlRenderer>(made, kind);
    // The window keeps only a weak reference, so if the texture below cannot be made, the new
    // renderer is destroyed when this function returns.
    renderer_ = renderer;
  }
  if (!Handles(renderer->get(), kind, sdlFormat)) return nullptr;
  SDL_Texture* texture = SDL_CreateTexture(renderer->get(), sdlFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (texture == nullptr) return nullptr;
  // Without blending, texture pixels replace the cleared target and any alpha is ignored.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  return std::make_unique<SdlTexture>(std::move(renderer), texture, format, width, height);
}

}  // namespace jov
