#include "mode13/images/video_writer.hpp"

#include "mode13/images/video_planes.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace mode13 {
namespace {

// Which encoder makes which form, and the pixels it takes.
struct Codec {
  const char* encoder;
  const char* describe;  // for messages
  AVPixelFormat pixels;
  PlaneLayout layout;
};

Codec codec_for(const VideoSettings& settings) {
  switch (settings.container) {
    case VideoContainer::webm:
      return settings.lossless
                 ? Codec{"libvpx-vp9", "lossless VP9", AV_PIX_FMT_GBRP, PlaneLayout::gbrp}
                 : Codec{"libvpx-vp9", "VP9", AV_PIX_FMT_YUV420P, PlaneLayout::yuv420p};
    case VideoContainer::matroska:
      return settings.lossless
                 ? Codec{"ffv1", "FFV1", AV_PIX_FMT_BGR0, PlaneLayout::bgr0}
                 : Codec{"libx264", "H.264", AV_PIX_FMT_YUV420P, PlaneLayout::yuv420p};
    case VideoContainer::mp4:
      break;
  }
  return settings.lossless
             ? Codec{"libx264rgb", "lossless RGB H.264", AV_PIX_FMT_RGB24, PlaneLayout::rgb24}
             : Codec{"libx264", "H.264", AV_PIX_FMT_YUV420P, PlaneLayout::yuv420p};
}

const char* muxer_for(VideoContainer container) {
  switch (container) {
    case VideoContainer::webm:
      return "webm";
    case VideoContainer::matroska:
      return "matroska";
    case VideoContainer::mp4:
      break;
  }
  return "mp4";
}

std::string av_error_text(int code) {
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  av_strerror(code, text.data(), text.size());
  return text.data();
}

// The output through the file's descriptor at positions of its own, so the
// muxer can seek back to finish headers, and read what it wrote when it
// moves the index to the front.
struct FileAccess {
  int fd = -1;
  std::int64_t position = 0;
  std::int64_t size = 0;
  int error = 0;  // errno of the first failed write
  bool abandoned = false;

  static int write(void* opaque, std::uint8_t* bytes, int length) {
    auto& file = *static_cast<FileAccess*>(opaque);
    if (file.abandoned) return length;
    for (int done = 0; done < length;) {
      const ssize_t written =
          ::pwrite(file.fd, bytes + done, static_cast<std::size_t>(length - done), file.position);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        if (file.error == 0) file.error = written < 0 ? errno : EIO;
        return AVERROR(file.error);
      }
      done += static_cast<int>(written);
      file.position += written;
    }
    file.size = std::max(file.size, file.position);
    return length;
  }

  static int read(void* opaque, std::uint8_t* bytes, int length) {
    auto& file = *static_cast<FileAccess*>(opaque);
    ssize_t got = 0;
    do {
      got = ::pread(file.fd, bytes, static_cast<std::size_t>(length), file.position);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return AVERROR(errno);
    if (got == 0) return AVERROR_EOF;
    file.position += got;
    return static_cast<int>(got);
  }

  static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
    auto& file = *static_cast<FileAccess*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE:
        return file.size;
      case SEEK_SET:
        break;
      case SEEK_CUR:
        offset += file.position;
        break;
      case SEEK_END:
        offset += file.size;
        break;
      default:
        return AVERROR(EINVAL);
    }
    if (offset < 0) return AVERROR(EINVAL);
    file.position = offset;
    return offset;
  }
};

constexpr int io_buffer_size = 64 * 1024;

AVIOContext* open_io(FileAccess& access, bool writing) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(io_buffer_size));
  if (buffer == nullptr) return nullptr;
  AVIOContext* io =
      avio_alloc_context(buffer, io_buffer_size, writing ? 1 : 0, &access, FileAccess::read,
                         writing ? FileAccess::write : nullptr, FileAccess::seek);
  if (io == nullptr) av_free(buffer);
  return io;
}

void close_io(AVIOContext*& io) {
  if (io == nullptr) return;
  av_freep(&io->buffer);
  avio_context_free(&io);
}

AVFrame* allocate_frame(AVPixelFormat format, int width, int height) {
  AVFrame* frame = av_frame_alloc();
  if (frame == nullptr) return nullptr;
  frame->format = format;
  frame->width = width;
  frame->height = height;
  if (av_frame_get_buffer(frame, 0) < 0) av_frame_free(&frame);
  return frame;
}

}  // namespace

std::optional<std::string> video_settings_error(const VideoSettings& settings) {
  if (settings.crf && settings.lossless) return "--crf is for the lossy forms, not --lossless";
  if (settings.crf && (*settings.crf < 0 || *settings.crf > max_crf(settings.container))) {
    return "crf " + std::to_string(*settings.crf) + " is out of range for " +
           codec_for(settings).describe + ": 0.." + std::to_string(max_crf(settings.container));
  }
  if (const auto rate_error = settings.rate.error()) return rate_error;
  if (const auto scale_error = image_scale_error(settings.scale)) return scale_error;
  const Codec codec = codec_for(settings);
  const int width = settings.scale.width(), height = settings.scale.height();
  if (codec.pixels == AV_PIX_FMT_YUV420P && (width % 2 != 0 || height % 2 != 0)) {
    return std::string(codec.describe) +
           " video is stored in pixel pairs: give an even size, not " + std::to_string(width) +
           " x " + std::to_string(height);
  }
  if (std::strcmp(codec.encoder, "libvpx-vp9") != 0 && std::strcmp(codec.encoder, "ffv1") != 0 &&
      h264_level_for(width, height, settings.rate) == 0) {
    return std::to_string(width) + " x " + std::to_string(height) +
           " at this frame rate is beyond every level of H.264";
  }
  if (avcodec_find_encoder_by_name(codec.encoder) == nullptr) {
    return std::string("this build of libavcodec has no ") + codec.encoder + " encoder for " +
           codec.describe + " video";
  }
  return std::nullopt;
}

struct VideoRecorder::State {
  VideoSettings settings;
  Codec codec{};
  std::string error;
  long frames = 0;
  long last_frame = -1;

  FileAccess access;
  AVFormatContext* format = nullptr;
  AVCodecContext* encoder = nullptr;
  AVStream* stream = nullptr;
  std::optional<ScreenToPlanes> to_planes;
  AVPacket* packet = nullptr;
  bool header_written = false;

  // The latest screen, encoded once it is known how long it shows.
  std::optional<Capture> pending;
  long pending_frame = 0;

  // The encoder and the muxer run on a thread of their own, so the next
  // screen is made and converted while the encoder takes the last one.
  // Pictures go round: converted here, encoded there, then free again.
  struct Job {
    AVFrame* picture = nullptr;  // nullptr: the end, the encoder is drained
    std::int64_t duration = 0;
  };
  static constexpr int pictures_in_flight = 3;
  std::array<AVFrame*, pictures_in_flight> pictures{};
  std::thread encoding;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> jobs;          // under mutex
  std::vector<AVFrame*> spare;   // under mutex: pictures the encoder is done with
  bool abandon = false;          // under mutex: the recorder is going away
  bool encoding_failed = false;  // under mutex; encoding_error is set before
  std::string encoding_error;    // the encoding thread's, until it ends or fails
  // How long each frame sent shows, by its time: packets carry it to the
  // file. The encoding thread's.
  std::map<std::int64_t, std::int64_t> durations;

  ~State() {
    end_encoding();
    for (AVFrame*& picture : pictures) av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&encoder);
    if (format != nullptr) {
      close_io(format->pb);
      avformat_free_context(format);
    }
  }

  bool fail(const std::string& reason) {
    if (error.empty()) error = reason;
    return false;
  }
  std::string libav_failure(const char* what, int code) const {
    if (access.error != 0) return std::strerror(access.error);
    return std::string(what) + ": " + av_error_text(code);
  }
  bool fail_in_libav(const char* what, int code) { return fail(libav_failure(what, code)); }

  bool configure_encoder(const AVCodec& found) {
    encoder = avcodec_alloc_context3(&found);
    if (encoder == nullptr) return fail("out of memory");
    encoder->width = settings.scale.width();
    encoder->height = settings.scale.height();
    encoder->pix_fmt = codec.pixels;
    encoder->time_base = AVRational{1, static_cast<int>(settings.rate.ticks_per_second())};
    encoder->framerate =
        AVRational{static_cast<int>(settings.rate.numerator()),
                   static_cast<int>(std::min<long>(settings.rate.denominator(), 1 << 30))};
    // Shown at 4:3 whatever the size stored: 5:6 for the screen's own 320 x 200.
    const SampleAspect aspect = sample_aspect_for_4_3(encoder->width, encoder->height);
    encoder->sample_aspect_ratio = AVRational{aspect.num, aspect.den};
    encoder->thread_count = 0;  // as many as the machine has
    encoder->color_primaries = AVCOL_PRI_BT709;
    if (codec.pixels == AV_PIX_FMT_YUV420P) {
      encoder->colorspace = AVCOL_SPC_BT709;
      encoder->color_trc = AVCOL_TRC_BT709;
      encoder->color_range = AVCOL_RANGE_MPEG;
    } else {
      encoder->colorspace = AVCOL_SPC_RGB;
      encoder->color_trc = AVCOL_TRC_IEC61966_2_1;
      encoder->color_range = AVCOL_RANGE_JPEG;
    }
    if (format->oformat->flags & AVFMT_GLOBALHEADER) {
      encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    const int crf = settings.crf.value_or(default_crf(settings.container));
    void* options = encoder->priv_data;
    if (std::strcmp(codec.encoder, "libx264") == 0 ||
        std::strcmp(codec.encoder, "libx264rgb") == 0) {
      av_opt_set(options, "preset", "medium", 0);
      // The lowest level that takes this size and rate, so that players
      // made for smaller levels take what fits them.
      av_opt_set(options, "profile", settings.lossless ? "high444" : "high", 0);
      encoder->level = h264_level_for(encoder->width, encoder->height, settings.rate);
      if (settings.lossless) {
        av_opt_set_int(options, "qp", 0, 0);
      } else {
        av_opt_set_double(options, "crf", crf, 0);
        encoder->thread_count = h264_threads;
        av_opt_set_int(options, "rc-lookahead", h264_lookahead, 0);
      }
    } else if (std::strcmp(codec.encoder, "libvpx-vp9") == 0) {
      encoder->bit_rate = 0;  // constant quality
      av_opt_set(options, "deadline", "good", 0);
      av_opt_set_int(options, "cpu-used", 4, 0);
      av_opt_set_int(options, "row-mt", 1, 0);
      if (settings.lossless) {
        av_opt_set_int(options, "lossless", 1, 0);
      } else {
        av_opt_set_int(options, "crf", crf, 0);
      }
    } else {  // ffv1: each frame on its own, so any frame can be seeked to
      encoder->gop_size = 1;
      encoder->level = 3;
      av_opt_set_int(options, "slicecrc", 1, 0);
      av_opt_set_int(options, "coder", 1, 0);  // the range coder: about half the size
    }
    const int opened = avcodec_open2(encoder, &found, nullptr);
    if (opened < 0) return fail_in_libav(codec.encoder, opened);
    return true;
  }

  bool open() {
    codec = codec_for(settings);
    const AVCodec* found = avcodec_find_encoder_by_name(codec.encoder);
    if (found == nullptr) return fail(*video_settings_error(settings));
    const int allocated =
        avformat_alloc_output_context2(&format, nullptr, muxer_for(settings.container), nullptr);
    if (allocated < 0 || format == nullptr) return fail_in_libav("the muxer", allocated);
    format->pb = open_io(access, true);
    if (format->pb == nullptr) return fail("out of memory");
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Moving the MP4 index to the front reads the file back: through the
    // same descriptor.
    format->opaque = &access;
    format->io_open = [](AVFormatContext* s, AVIOContext** pb, const char*, int flags,
                         AVDictionary**) {
      if ((flags & AVIO_FLAG_WRITE) != 0) return AVERROR(EPERM);
      auto* reader = new (std::nothrow) FileAccess(*static_cast<FileAccess*>(s->opaque));
      if (reader == nullptr) return AVERROR(ENOMEM);
      reader->position = 0;
      *pb = open_io(*reader, false);
      if (*pb == nullptr) {
        delete reader;
        return AVERROR(ENOMEM);
      }
      return 0;
    };
    format->io_close2 = [](AVFormatContext*, AVIOContext* pb) {
      if (pb == nullptr) return 0;
      delete static_cast<FileAccess*>(pb->opaque);
      close_io(pb);
      return 0;
    };

    if (!configure_encoder(*found)) return false;
    stream = avformat_new_stream(format, nullptr);
    if (stream == nullptr) return fail("out of memory");
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = encoder->framerate;
    stream->sample_aspect_ratio = encoder->sample_aspect_ratio;
    const int copied = avcodec_parameters_from_context(stream->codecpar, encoder);
    if (copied < 0) return fail_in_libav("the stream", copied);

    AVDictionary* options = nullptr;
    if (settings.container == VideoContainer::mp4) {
      av_dict_set(&options, "movflags", "+faststart", 0);
      // The file's running time in the frames' own unit, so it is exact.
      av_dict_set_int(&options, "movie_timescale", settings.rate.ticks_per_second(), 0);
    }
    const int written = avformat_write_header(format, &options);
    av_dict_free(&options);
    if (written < 0) return fail_in_libav("the header", written);
    header_written = true;

    for (AVFrame*& picture : pictures) {
      picture = allocate_frame(codec.pixels, settings.scale.width(), settings.scale.height());
      if (picture == nullptr) return fail("out of memory");
      // The frames carry the sample aspect too: FFV1 stores theirs in its
      // slices, not the encoder's.
      picture->sample_aspect_ratio = encoder->sample_aspect_ratio;
      spare.push_back(picture);
    }
    packet = av_packet_alloc();
    if (packet == nullptr) return fail("out of memory");
    to_planes.emplace(codec.layout, settings.scale);
    encoding = std::thread([this] { encode_jobs(); });
    return true;
  }

  // --- The encoding thread ---------------------------------------------

  bool encoding_fails(std::string reason) {
    if (encoding_error.empty()) encoding_error = std::move(reason);
    return false;
  }

  // Writes the packets the encoder has ready.
  bool drain() {
    for (;;) {
      const int received = avcodec_receive_packet(encoder, packet);
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
      if (received < 0) return encoding_fails(libav_failure(codec.encoder, received));
      std::int64_t end = AV_NOPTS_VALUE;
      if (const auto duration = durations.find(packet->pts); duration != durations.end()) {
        end = packet->pts + duration->second;
        durations.erase(duration);
      }
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      // Up to where the next frame starts, in the file's units of time, so
      // the frames add up to the running time however the units round.
      if (end != AV_NOPTS_VALUE) {
        packet->duration = av_rescale_q(end, encoder->time_base, stream->time_base) - packet->pts;
      }
      packet->stream_index = stream->index;
      const int written = av_interleaved_write_frame(format, packet);
      if (written < 0) return encoding_fails(libav_failure("writing a frame", written));
    }
  }

  bool encode(const AVFrame* frame) {
    const int sent = avcodec_send_frame(encoder, frame);
    if (sent < 0) return encoding_fails(libav_failure(codec.encoder, sent));
    return drain();
  }

  void encode_jobs() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return abandon || !jobs.empty(); });
        if (abandon) return;
        job = jobs.front();
        jobs.pop_front();
      }
      if (job.picture != nullptr) durations[job.picture->pts] = job.duration;
      const bool encoded = encode(job.picture);
      {
        std::lock_guard lock(mutex);
        if (job.picture != nullptr) spare.push_back(job.picture);
        encoding_failed = !encoded;
      }
      changed.notify_all();
      if (!encoded || job.picture == nullptr) return;
    }
  }

  // --- The recording thread --------------------------------------------

  void send(const Job& job) {
    {
      std::lock_guard lock(mutex);
      jobs.push_back(job);
    }
    changed.notify_all();
  }

  // A picture the encoder is done with; nullptr once it failed.
  AVFrame* free_picture() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return encoding_failed || !spare.empty(); });
    if (encoding_failed) return nullptr;
    AVFrame* picture = spare.back();
    spare.pop_back();
    return picture;
  }

  bool fail_in_encoding() {
    end_encoding();
    return fail(encoding_error.empty() ? std::string("the encoder stopped") : encoding_error);
  }

  // Stops the encoding thread wherever it is: nothing more is encoded.
  void end_encoding() {
    if (!encoding.joinable()) return;
    {
      std::lock_guard lock(mutex);
      abandon = true;
    }
    changed.notify_all();
    encoding.join();
  }

  // Encodes the pending screen to show until end_frame.
  bool encode_pending(long end_frame) {
    AVFrame* picture = free_picture();
    if (picture == nullptr) return fail_in_encoding();
    const int made = av_frame_make_writable(picture);
    if (made < 0) {
      std::lock_guard lock(mutex);
      spare.push_back(picture);
      return fail_in_libav("a frame", made);
    }
    std::array<Plane, 3> planes{};
    const int count = plane_count(codec.layout);
    for (int i = 0; i < count; ++i) {
      planes[static_cast<std::size_t>(i)] = {picture->data[i], picture->linesize[i]};
    }
    to_planes->convert(*pending, std::span(planes).first(static_cast<std::size_t>(count)));
    picture->pts = pending_frame;
    send({picture, end_frame - pending_frame});
    ++frames;
    return true;
  }

  // Drains the encoder and waits for the last packet to be written.
  bool finish_encoding() {
    send({nullptr, 0});
    encoding.join();
    if (encoding_failed) return fail(encoding_error);
    return true;
  }
};

VideoRecorder::VideoRecorder(std::FILE* file, const VideoSettings& settings)
    : state_(std::make_unique<State>()) {
  // The encoders' own notes and statistics are not for the user; failures
  // come back as errors.
  av_log_set_level(AV_LOG_ERROR);
  state_->settings = settings;
  if (file == nullptr) {
    state_->fail("no file to write to");
    return;
  }
  state_->access.fd = ::fileno(file);
  // The muxers go back to finish what they wrote first.
  if (::lseek(state_->access.fd, 0, SEEK_CUR) < 0) {
    state_->fail("a video is written to a file, not to a pipe or a terminal; use .gif there");
    return;
  }
  if (const auto settings_error = video_settings_error(settings)) {
    state_->fail(*settings_error);
    return;
  }
  state_->open();
}

VideoRecorder::~VideoRecorder() {
  // An unfinished recording writes nothing more; the file may be closed.
  state_->end_encoding();
  state_->access.abandoned = true;
}

bool VideoRecorder::add(const Capture& screen, long frame) {
  State& s = *state_;
  if (!s.error.empty()) return false;
  if (frame <= s.last_frame) return s.fail("frames were not added in increasing order");
  s.last_frame = frame;
  if (s.pending && !s.encode_pending(frame)) return false;
  s.pending = screen;
  s.pending_frame = frame;
  return true;
}

bool VideoRecorder::finish(long end_frame) {
  State& s = *state_;
  if (!s.error.empty()) return false;
  if (!s.pending) return s.fail("no frames were recorded");
  if (!s.encode_pending(std::max(end_frame, s.pending_frame + 1))) return false;
  s.pending.reset();
  if (!s.finish_encoding()) return false;
  const int trailer = av_write_trailer(s.format);
  if (trailer < 0) return s.fail_in_libav("the end of the file", trailer);
  avio_flush(s.format->pb);
  if (s.access.error != 0) return s.fail(std::strerror(s.access.error));
  return true;
}

const std::string& VideoRecorder::error() const { return state_->error; }

long VideoRecorder::frames_written() const { return state_->frames; }

}  // namespace mode13
