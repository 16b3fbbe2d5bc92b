// An image in memory shared with the X server: what is written into it is
// what the server reads when it is put into a window, with no copy through
// the connection.
#pragma once

#include <memory>

#include "mode13/hosts/shared/letterbox.hpp"

struct _XDisplay;
struct _XGC;
struct _XImage;
union _XEvent;

namespace hosts {

class SharedImage {
 public:
  SharedImage();
  ~SharedImage();
  SharedImage(const SharedImage&) = delete;
  SharedImage& operator=(const SharedImage&) = delete;

  // Whether the server of x offers shared images at all, and MODE13_NO_SHM
  // does not turn them off.
  static bool offered(_XDisplay* x);

  // A width x height image of visual and depth in the window's own pixel
  // layout, shared with the server of x (X errors noted, x_errors.hpp).
  // False, with nothing held, when the segment cannot be had or the server
  // cannot attach it (as one on another machine cannot).
  bool create(_XDisplay* x, void* visual, int depth, int width, int height);
  // Lets go of the image; the server's side goes with it.
  void destroy();

  _XImage* image() const { return image_; }
  // Has the server copy part of the image to drawable at (to_x, to_y); the
  // last put of a frame asks to be told when the server has read it.
  void put(unsigned long drawable, _XGC* gc, const ScreenRect& part, int to_x, int to_y, bool last);
  // Takes note of the server saying it has read the image.
  void handle_event(const _XEvent& event);
  // Returns once the server has read what was put, so the image may be
  // written again: at once when it said so already. 0 then, else the error
  // the server refused a put with (it never reads that one).
  int wait_until_read();

 private:
  struct Segment;
  _XDisplay* x_ = nullptr;
  _XImage* image_ = nullptr;
  int completion_type_ = 0;           // the event type of the server's "read it"
  bool reading_ = false;              // a put the server has not said it read
  bool putting_ = false;              // puts of a frame sent, not yet the last
  unsigned long puts_from_ = 0;       // the request number of the frame's first put
  std::unique_ptr<Segment> segment_;  // where the image's pixels are; Xlib keeps a pointer to it
};

}  // namespace hosts
