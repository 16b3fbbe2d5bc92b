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

}  // namespace gallery
