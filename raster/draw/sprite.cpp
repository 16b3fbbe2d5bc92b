#include "mode13/raster/draw/sprite.hpp"

#include <algorithm>

#include "mode13/raster/draw/blit.hpp"
#include "mode13/raster/internal.hpp"

namespace draw {
namespace {

// The part of a w x h picture at (x, y) that the window shows, in screen
// coordinates; width or height 0 when none.
Rect visible_part(const raster::detail::Window& win, int x, int y, int w, int h) {
  const long long left = std::max<long long>(x, win.x_min);
  const long long right = std::min<long long>(static_cast<long long>(x) + w, win.x_end);
  const long long bottom = std::max<long long>(y, win.y_min);
  const long long top = std::min<long long>(static_cast<long long>(y) + h, win.y_end);
  if (left >= right || bottom >= top) return {0, 0, 0, 0};
  return {static_cast<int>(left), static_cast<int>(bottom), static_cast<int>(right - left),
          static_cast<int>(top - bottom)};
}

}  // namespace

void Sprite::show(int x, int y) {
  hide();
  saved_at_ =
      visible_part(raster::detail::drawing_window(), x, y, picture_.width(), picture_.height());
  saved_ = Surface(saved_at_.width, saved_at_.height);
  copy_from_screen(saved_at_, saved_, 0, 0);
  blit_to_screen(picture_, x, y, Blend::Transparent);
  shown_ = true;
}

void Sprite::hide() {
  if (!shown_) return;
  shown_ = false;
  // The saved rectangle lay inside the window it was cut to, so inside the
  // screen: put back directly, not through today's clip window.
  const raster::ClipWindow clip = raster::gr_state.clip;
  raster::gr_state.clip = {0, pc::screen_width, 0, pc::screen_height};
  blit_to_screen(saved_, saved_at_.x, saved_at_.y);
  raster::gr_state.clip = clip;
}

}  // namespace draw
