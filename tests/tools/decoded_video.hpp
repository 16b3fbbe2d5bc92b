// Reading a video back with libavformat and libavcodec, as a player would:
// every frame decoded and turned into 8-bit RGB.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mode13_test {

struct DecodedVideo {
  bool ok = false;
  std::string error;
  std::string container;  // the demuxer's names, e.g. "mov,mp4,m4a,3gp,3g2,mj2"
  std::string codec;      // e.g. "h264"
  std::string pixels;     // the pixel format stored, e.g. "yuv420p"
  int width = 0;
  int height = 0;
  // How wide each pixel shows, as the demuxer reads it from the stream or
  // the container: 1:1 when none is stored.
  int aspect_num = 1;
  int aspect_den = 1;
  // The sample aspect the codec's own headers give the frames (H.264's
  // VUI, FFV1's slices), which a player reading the stream alone goes by:
  // 0:1 when they give none.
  int coded_aspect_num = 0;
  int coded_aspect_den = 1;
  std::string profile;              // e.g. "High"; "" when the codec has none
  int level = 0;                    // H.264's times 10, e.g. 42; negative when unknown
  double duration = 0;              // the file's running time in seconds
  std::vector<double> frame_times;  // when each frame shows, in seconds
};

// 0xRRGGBB of every pixel of a frame, top line first.
using RgbFrame = std::vector<std::uint32_t>;

namespace detail {

// The RGB forms read as they are; YUV through swscale as BT.709 at
// limited range, the form the tool writes.
inline RgbFrame rgb_of(const AVFrame& frame, SwsContext*& to_rgb) {
  const int width = frame.width, height = frame.height;
  RgbFrame rgb(static_cast<std::size_t>(width) * height);
  const auto put = [&](int x, int y, int r, int g, int b) {
    rgb[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint32_t>(r) << 16 |
                                                   static_cast<std::uint32_t>(g) << 8 |
                                                   static_cast<std::uint32_t>(b);
  };
  const auto at = [&](int plane, int x, int y) {
    return frame.data[plane][y * frame.linesize[plane] + x];
  };
  switch (frame.format) {
    case AV_PIX_FMT_GBRP:
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) put(x, y, at(2, x, y), at(0, x, y), at(1, x, y));
      }
      return rgb;
    case AV_PIX_FMT_BGR0:
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          put(x, y, at(0, 4 * x + 2, y), at(0, 4 * x + 1, y), at(0, 4 * x, y));
        }
      }
      return rgb;
    case AV_PIX_FMT_RGB24:
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          put(x, y, at(0, 3 * x, y), at(0, 3 * x + 1, y), at(0, 3 * x + 2, y));
        }
      }
      return rgb;
    default:
      break;
  }
  to_rgb = sws_getCachedContext(to_rgb, width, height, static_cast<AVPixelFormat>(frame.format),
                                width, height, AV_PIX_FMT_RGB24,
                                SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr,
                                nullptr);
  if (to_rgb == nullptr) return {};
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  sws_setColorspaceDetails(to_rgb, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
  std::vector<std::uint8_t> packed(static_cast<std::size_t>(width) * height * 3);
  std::uint8_t* planes[1] = {packed.data()};
  const int strides[1] = {width * 3};
  sws_scale(to_rgb, frame.data, frame.linesize, 0, height, planes, strides);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    rgb[i] = static_cast<std::uint32_t>(packed[3 * i]) << 16 |
             static_cast<std::uint32_t>(packed[3 * i + 1]) << 8 | packed[3 * i + 2];
  }
  return rgb;
}

}  // namespace detail

// Decodes every frame of the video stream at path, handing each to
// on_frame (when given) in the order shown.
inline DecodedVideo decode_video(const std::string& path,
                                 const std::function<void(const RgbFrame&)>& on_frame) {
  DecodedVideo video;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
    video.error = "cannot open";
    return video;
  }
  AVCodecContext* decoder = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  SwsContext* to_rgb = nullptr;
  const auto done = [&](const char* error) {
    if (error != nullptr) video.error = error;
    video.ok = error == nullptr;
    sws_freeContext(to_rgb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return video;
  };
  if (avformat_find_stream_info(format, nullptr) < 0) return done("no stream info");
  const AVCodec* codec = nullptr;
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (index < 0 || codec == nullptr) return done("no video stream");
  const AVStream* stream = format->streams[index];
  decoder = avcodec_alloc_context3(codec);
  if (decoder == nullptr || avcodec_parameters_to_context(decoder, stream->codecpar) < 0) {
    return done("no decoder");
  }
  // Not the container's: the frames carry only what the codec stores.
  decoder->sample_aspect_ratio = AVRational{0, 1};
  if (avcodec_open2(decoder, codec, nullptr) < 0) return done("no decoder");
  video.container = format->iformat->name;
  video.codec = codec->name;
  video.width = stream->codecpar->width;
  video.height = stream->codecpar->height;
  const char* pixels = av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream->codecpar->format));
  video.pixels = pixels != nullptr ? pixels : "";
  const AVRational aspect =
      av_guess_sample_aspect_ratio(format, const_cast<AVStream*>(stream), nullptr);
  if (aspect.num > 0 && aspect.den > 0) {
    video.aspect_num = aspect.num;
    video.aspect_den = aspect.den;
  }
  const char* profile = avcodec_profile_name(codec->id, stream->codecpar->profile);
  video.profile = profile != nullptr ? profile : "";
  video.level = stream->codecpar->level;
  video.duration = static_cast<double>(format->duration) / AV_TIME_BASE;

  const auto receive = [&]() {
    while (avcodec_receive_frame(decoder, frame) >= 0) {
      if (video.frame_times.empty()) {
        video.coded_aspect_num = frame->sample_aspect_ratio.num;
        video.coded_aspect_den = frame->sample_aspect_ratio.den;
      }
      video.frame_times.push_back(static_cast<double>(frame->best_effort_timestamp) *
                                  av_q2d(stream->time_base));
      if (on_frame) on_frame(detail::rgb_of(*frame, to_rgb));
      av_frame_unref(frame);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index) {
      if (avcodec_send_packet(decoder, packet) < 0) {
        av_packet_unref(packet);
        return done("a packet would not decode");
      }
      receive();
    }
    av_packet_unref(packet);
  }
  avcodec_send_packet(decoder, nullptr);
  receive();
  return done(nullptr);
}

}  // namespace mode13_test
