// Sprites of any size: a picture drawn on the screen with colour 0
// transparent, the screen under it saved first and put back when it is
// hidden or moved. Sprites that overlap are hidden in the reverse order of
// showing, so that each puts back what lay under it.
#pragma once

#include <utility>

#include "mode13/raster/draw/surface.hpp"

namespace draw {

class Sprite {
 public:
  Sprite() = default;
  explicit Sprite(Surface picture) : picture_(std::move(picture)) {}

  // Drawn with its bottom-left corner at (x, y), clipped to the clip
  // window; a sprite already shown is hidden first.
  void show(int x, int y);
  // What show saved, back on the screen where it was (whatever the clip
  // window is now); nothing when the sprite is not shown.
  void hide();
  void move(int x, int y) { show(x, y); }

  bool shown() const { return shown_; }
  const Surface& picture() const { return picture_; }
  const Surface& saved() const { return saved_; }  // the screen under the sprite

 private:
  Surface picture_;
  Surface saved_;
  Rect saved_at_{};  // the screen rectangle saved_ came from
  bool shown_ = false;
};

}  // namespace draw
