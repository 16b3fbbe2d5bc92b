#include "mode13/hosts/screensaver/shared_image.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

#include "mode13/hosts/screensaver/x_errors.hpp"

namespace hosts {

struct SharedImage::Segment {
  XShmSegmentInfo info{};
};

SharedImage::SharedImage() = default;

SharedImage::~SharedImage() { destroy(); }

bool SharedImage::offered(_XDisplay* x) {
  const char* off = std::getenv("MODE13_NO_SHM");
  if (off != nullptr && *off != '\0') return false;
  return XShmQueryExtension(x) == True;
}

bool SharedImage::create(_XDisplay* x, void* visual, int depth, int width, int height) {
  destroy();
  auto segment = std::make_unique<Segment>();
  XShmSegmentInfo& info = segment->info;
  XImage* image =
      XShmCreateImage(x, static_cast<Visual*>(visual), static_cast<unsigned>(depth), ZPixmap,
                      nullptr, &info, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (image == nullptr) return false;
  const auto bytes =
      static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
  info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (info.shmid >= 0) {
    info.shmaddr = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    if (info.shmaddr == reinterpret_cast<char*>(-1)) info.shmaddr = nullptr;
  }
  bool attached = false;
  if (info.shmaddr != nullptr) {
    info.readOnly = False;
    forget_x_error();
    attached = XShmAttach(x, &info) != 0 && !x_requests_failed(x);
  }
  // Once the server holds the segment (or cannot), it need not outlive
  // either of us: it goes when the last one lets go, even if we crash.
  if (info.shmid >= 0) shmctl(info.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (info.shmaddr != nullptr) shmdt(info.shmaddr);
    XDestroyImage(image);  // its data is still null: Xlib frees only the image
    return false;
  }
  image->data = info.shmaddr;
  completion_type_ = XShmGetEventBase(x) + ShmCompletion;
  x_ = x;
  image_ = image;
  segment_ = std::move(segment);
  return true;
}

void SharedImage::destroy() {
  if (image_ == nullptr) return;
  // The server keeps its own mapping until it handles the detach; the
  // segment goes when both have let go.
  XShmDetach(x_, &segment_->info);
  shmdt(segment_->info.shmaddr);
  image_->data = nullptr;  // ours, not Xlib's to free
  XDestroyImage(image_);
  image_ = nullptr;
  reading_ = false;
  putting_ = false;
  segment_.reset();
  x_ = nullptr;
}

void SharedImage::put(unsigned long drawable, _XGC* gc, const ScreenRect& part, int to_x, int to_y,
                      bool last) {
  if (!putting_) puts_from_ = NextRequest(x_);
  putting_ = !last;
  XShmPutImage(x_, drawable, gc, image_, part.x, part.y, to_x, to_y, static_cast<unsigned>(part.w),
               static_cast<unsigned>(part.h), last ? True : False);
  if (last) reading_ = true;
}

namespace {

struct Completion {
  int type;
  ShmSeg segment;
};

Bool is_completion(::Display*, XEvent* event, XPointer of) {
  const Completion& c = *reinterpret_cast<const Completion*>(of);
  return event->type == c.type &&
         reinterpret_cast<const XShmCompletionEvent*>(event)->shmseg == c.segment;
}

}  // namespace

void SharedImage::handle_event(const XEvent& event) {
  if (image_ != nullptr && event.type == completion_type_ &&
      reinterpret_cast<const XShmCompletionEvent&>(event).shmseg == segment_->info.shmseg) {
    reading_ = false;
  }
}

int SharedImage::wait_until_read() {
  if (!reading_) return 0;
  reading_ = false;
  // Seldom here: the server says so within the frame's sleep. A put that
  // failed (the window gone, one that takes no pictures) is never reported
  // read; its error may have been read already, with other events.
  XSync(x_, False);
  if (const int error = x_error_since(puts_from_)) return error;
  // Past the round trip, the completion of a put that did not fail is in
  // the queue: looking for it cannot block.
  Completion completion{completion_type_, segment_->info.shmseg};
  XEvent event;
  XCheckIfEvent(x_, &event, is_completion, reinterpret_cast<XPointer>(&completion));
  return 0;
}

}  // namespace hosts
