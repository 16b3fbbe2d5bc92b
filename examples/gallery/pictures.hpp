// One drawing for each group of raster calls.
#pragma once

namespace gallery {

void draw_surface();  // write modes and the clip window
void draw_lines();    // lines, runs, outlines and line styles
void draw_fills();    // solid and patterned rectangles
void draw_images();   // opaque, transparent and one-colour pictures, mirrored
void draw_palette();  // the sixteen ramps of sixteen shades
void draw_text();     // both fonts and the clock text
void draw_pointer();  // the software pointer
void draw_random();   // the seeded random generator

// The drawing module (raster/draw/), in draw_pictures.cpp.
void draw_shapes();    // circles and ellipses
void draw_polygons();  // filled polygons by the even-odd rule
void draw_flood();     // flood and boundary fills
void draw_fades();     // palette rotation and a fade's frames
void draw_surfaces();  // off-screen surfaces and blits
void draw_sprites();   // sprites over a saved background
void draw_png();       // an indexed PNG and its palette
void draw_big_text();  // text scaled by whole numbers

}  // namespace gallery
