#include "images/video_writer.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

namespace mode13 {
namespace {

// Time is counted in frames of the 70 Hz mode.
constexpr AVRational frame_time_base{1, 70};

// The extension of a file name, from its last dot, in lower case ("" for
// none).
std::string lowercase_extension(const std::string& path) {
  const auto dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return {};
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// Which encoder makes which form, and the pixels it takes.
struct Codec {
  const char* encoder;
  const char* describe;  // for messages
  AVPixelFormat pixels;
};

Codec codec_for(const VideoSettings& settings) {
  switch (settings.container) {
    case VideoContainer::webm:
      return settings.lossless ? Codec{"libvpx-vp9", "lossless VP9", AV_PIX_FMT_GBRP}
                               : Codec{"libvpx-vp9", "VP9", AV_PIX_FMT_YUV420P};
    case VideoContainer::matroska:
      return settings.lossless ? Codec{"ffv1", "FFV1", AV_PIX_FMT_BGR0}
                               : Codec{"libx264", "H.264", AV_PIX_FMT_YUV420P};
    case VideoContainer::mp4:
      break;
  }
  return settings.lossless ? Codec{"libx264rgb", "lossless RGB H.264", AV_PIX_FMT_RGB24}
                           : Codec{"libx264", "H.264", AV_PIX_FMT_YUV420P};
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

// The 8-bit colours of the 256 registers.
struct Rgb {
  std::uint8_t red, green, blue;
};
using Palette = std::array<Rgb, 256>;

Palette palette_of(const pc::DacPalette& dac) {
  Palette palette{};
  for (std::size_t i = 0; i < dac.size(); ++i) {
    palette[i] = {pc::dac_to_8bit(dac[i].red), pc::dac_to_8bit(dac[i].green),
                  pc::dac_to_8bit(dac[i].blue)};
  }
  return palette;
}

// Each index of the enlarged screen as its colour, in the frame's layout.
void fill_frame(AVFrame& frame, const std::vector<std::uint8_t>& indices, const Palette& palette) {
  const auto width = static_cast<std::size_t>(frame.width);
  for (int y = 0; y < frame.height; ++y) {
    const std::uint8_t* in = indices.data() + static_cast<std::size_t>(y) * width;
    switch (frame.format) {
      case AV_PIX_FMT_GBRP: {
        std::uint8_t* g = frame.data[0] + y * frame.linesize[0];
        std::uint8_t* b = frame.data[1] + y * frame.linesize[1];
        std::uint8_t* r = frame.data[2] + y * frame.linesize[2];
        for (std::size_t x = 0; x < width; ++x) {
          const Rgb c = palette[in[x]];
          g[x] = c.green;
          b[x] = c.blue;
          r[x] = c.red;
        }
        break;
      }
      case AV_PIX_FMT_BGR0: {
        std::uint8_t* out = frame.data[0] + y * frame.linesize[0];
        for (std::size_t x = 0; x < width; ++x, out += 4) {
          const Rgb c = palette[in[x]];
          out[0] = c.blue;
          out[1] = c.green;
          out[2] = c.red;
          out[3] = 0;
        }
        break;
      }
      default: {  // AV_PIX_FMT_RGB24
        std::uint8_t* out = frame.data[0] + y * frame.linesize[0];
        for (std::size_t x = 0; x < width; ++x, out += 3) {
          const Rgb c = palette[in[x]];
          out[0] = c.red;
          out[1] = c.green;
          out[2] = c.blue;
        }
        break;
      }
    }
  }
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

std::optional<VideoContainer> video_container_for(const std::string& path) {
  const std::string extension = lowercase_extension(path);
  if (extension == ".mp4") return VideoContainer::mp4;
  if (extension == ".webm") return VideoContainer::webm;
  if (extension == ".mkv") return VideoContainer::matroska;
  return std::nullopt;
}

int max_crf(VideoContainer container) { return container == VideoContainer::webm ? 63 : 51; }

int default_crf(VideoContainer container) {
  return container == VideoContainer::webm ? default_vp9_crf : default_h264_crf;
}

ImageScale default_video_scale(bool lossless) { return ImageScale{1, !lossless}; }

std::optional<std::string> video_settings_error(const VideoSettings& settings) {
  if (settings.crf && settings.lossless) return "--crf is for the lossy forms, not --lossless";
  if (settings.crf && (*settings.crf < 0 || *settings.crf > max_crf(settings.container))) {
    return "crf " + std::to_string(*settings.crf) + " is out of range for " +
           codec_for(settings).describe + ": 0.." + std::to_string(max_crf(settings.container));
  }
  if (settings.every < 1) return "a video frame stands for one program frame or more";
  if (const auto scale_error = image_scale_error(settings.scale)) return scale_error;
  const Codec codec = codec_for(settings);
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
  SwsContext* to_yuv = nullptr;
  AVFrame* rgb = nullptr;      // the enlarged screen, for conversion to yuv420p
  AVFrame* picture = nullptr;  // what the encoder takes
  AVPacket* packet = nullptr;
  bool header_written = false;
  // How long each frame sent shows, by its time: packets carry it to the file.
  std::map<std::int64_t, std::int64_t> durations;

  // The latest screen, encoded once it is known how long it shows.
  std::optional<Capture> pending;
  long pending_frame = 0;

  ~State() {
    sws_freeContext(to_yuv);
    av_frame_free(&rgb);
    av_frame_free(&picture);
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
  bool fail_in_libav(const char* what, int code) {
    if (access.error != 0) return fail(std::strerror(access.error));
    return fail(std::string(what) + ": " + av_error_text(code));
  }

  bool configure_encoder(const AVCodec& found) {
    encoder = avcodec_alloc_context3(&found);
    if (encoder == nullptr) return fail("out of memory");
    encoder->width = settings.scale.width();
    encoder->height = settings.scale.height();
    encoder->pix_fmt = codec.pixels;
    encoder->time_base = frame_time_base;
    encoder->framerate = AVRational{70, static_cast<int>(std::min<long>(settings.every, 1 << 30))};
    encoder->sample_aspect_ratio = AVRational{1, 1};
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
      if (settings.lossless) {
        av_opt_set_int(options, "qp", 0, 0);
      } else {
        av_opt_set_double(options, "crf", crf, 0);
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
    stream->time_base = frame_time_base;
    stream->avg_frame_rate = encoder->framerate;
    const int copied = avcodec_parameters_from_context(stream->codecpar, encoder);
    if (copied < 0) return fail_in_libav("the stream", copied);

    AVDictionary* options = nullptr;
    if (settings.container == VideoContainer::mp4) {
      av_dict_set(&options, "movflags", "+faststart", 0);
    }
    const int written = avformat_write_header(format, &options);
    av_dict_free(&options);
    if (written < 0) return fail_in_libav("the header", written);
    header_written = true;

    const int width = settings.scale.width(), height = settings.scale.height();
    picture = allocate_frame(codec.pixels, width, height);
    packet = av_packet_alloc();
    if (picture == nullptr || packet == nullptr) return fail("out of memory");
    if (codec.pixels == AV_PIX_FMT_YUV420P) {
      rgb = allocate_frame(AV_PIX_FMT_RGB24, width, height);
      // Same size: only the colours change, nothing is filtered.
      to_yuv = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                              SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
      if (rgb == nullptr || to_yuv == nullptr) return fail("out of memory");
      const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
      sws_setColorspaceDetails(to_yuv, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    }
    return true;
  }

  // Writes the packets the encoder has ready.
  bool drain() {
    for (;;) {
      const int received = avcodec_receive_packet(encoder, packet);
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
      if (received < 0) return fail_in_libav(codec.encoder, received);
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
      if (written < 0) return fail_in_libav("writing a frame", written);
    }
  }

  bool encode(const AVFrame* frame) {
    const int sent = avcodec_send_frame(encoder, frame);
    if (sent < 0) return fail_in_libav(codec.encoder, sent);
    return drain();
  }

  // Encodes the pending screen to show until end_frame.
  bool encode_pending(long end_frame) {
    const int made = av_frame_make_writable(picture);
    if (made < 0) return fail_in_libav("a frame", made);
    const auto indices = scaled_pixels(pending->pixels, settings.scale);
    const Palette palette = palette_of(pending->dac);
    if (to_yuv != nullptr) {
      const int rgb_made = av_frame_make_writable(rgb);
      if (rgb_made < 0) return fail_in_libav("a frame", rgb_made);
      fill_frame(*rgb, indices, palette);
      sws_scale(to_yuv, rgb->data, rgb->linesize, 0, rgb->height, picture->data, picture->linesize);
    } else {
      fill_frame(*picture, indices, palette);
    }
    picture->pts = pending_frame;
    durations[pending_frame] = end_frame - pending_frame;
    if (!encode(picture)) return false;
    ++frames;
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
  if (!s.encode(nullptr)) return false;
  const int trailer = av_write_trailer(s.format);
  if (trailer < 0) return s.fail_in_libav("the end of the file", trailer);
  avio_flush(s.format->pb);
  if (s.access.error != 0) return s.fail(std::strerror(s.access.error));
  return true;
}

const std::string& VideoRecorder::error() const { return state_->error; }

long VideoRecorder::frames_written() const { return state_->frames; }

}  // namespace mode13
