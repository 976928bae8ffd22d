// PNG encoding by hand with zlib, fed by cairo a band of rows at a time.
#include "export/png_bands.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sketra {

std::size_t PngBandBytes = std::size_t{32} << 20;

namespace {

constexpr std::size_t ChunkBytes = 1 << 18;  // compressed data per IDAT chunk
constexpr int BandMargin = 1;                // rows drawn above and below each band

void put32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

class PngWriter {
 public:
  explicit PngWriter(std::FILE* f) : f_(f), idat_(ChunkBytes) {
    std::memset(&z_, 0, sizeof z_);
    ok_ = deflateInit(&z_, Z_DEFAULT_COMPRESSION) == Z_OK;
  }
  ~PngWriter() { deflateEnd(&z_); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  bool ok() const { return ok_; }

  void header(int width, int height, double dpi) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    write(signature, sizeof signature);
    unsigned char ihdr[13];
    put32(ihdr, static_cast<std::uint32_t>(width));
    put32(ihdr + 4, static_cast<std::uint32_t>(height));
    ihdr[8] = 8;   // bits per sample
    ihdr[9] = 2;   // red, green, blue
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // the one filter method
    ihdr[12] = 0;  // not interlaced
    chunk("IHDR", ihdr, sizeof ihdr);
    // Pixels per metre on both axes, unit 1 (the metre).
    unsigned char phys[9];
    const auto ppm = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
    put32(phys, ppm);
    put32(phys + 4, ppm);
    phys[8] = 1;
    chunk("pHYs", phys, sizeof phys);
  }

  // One row of cairo's RGB24 pixels.
  void row(const std::uint32_t* pixels, int width) {
    line_.resize(1 + 3 * static_cast<std::size_t>(width));
    line_[0] = 0;  // no filter: rows of paper compress to almost nothing as they are
    unsigned char* p = line_.data() + 1;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = pixels[x];
      *p++ = static_cast<unsigned char>(v >> 16);
      *p++ = static_cast<unsigned char>(v >> 8);
      *p++ = static_cast<unsigned char>(v);
    }
    compress(line_.data(), line_.size(), Z_NO_FLUSH);
  }

  bool finish() {
    compress(nullptr, 0, Z_FINISH);
    if (z_.avail_out < ChunkBytes) chunk("IDAT", idat_.data(), ChunkBytes - z_.avail_out);
    chunk("IEND", nullptr, 0);
    return ok_;
  }

 private:
  void write(const void* data, std::size_t n) {
    if (ok_ && n > 0 && std::fwrite(data, 1, n, f_) != n) ok_ = false;
  }

  void chunk(const char* type, const unsigned char* data, std::size_t n) {
    unsigned char head[8];
    put32(head, static_cast<std::uint32_t>(n));
    std::memcpy(head + 4, type, 4);
    write(head, sizeof head);
    write(data, n);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (n > 0) crc = crc32(crc, data, static_cast<uInt>(n));
    unsigned char tail[4];
    put32(tail, static_cast<std::uint32_t>(crc));
    write(tail, sizeof tail);
  }

  void compress(const unsigned char* data, std::size_t n, int flush) {
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = static_cast<uInt>(n);
    for (;;) {
      if (z_.avail_out == 0 || z_.next_out == nullptr) {
        if (z_.next_out != nullptr) chunk("IDAT", idat_.data(), ChunkBytes);
        z_.next_out = idat_.data();
        z_.avail_out = static_cast<uInt>(ChunkBytes);
      }
      const int status = deflate(&z_, flush);
      if (status == Z_STREAM_ERROR) {
        ok_ = false;
        return;
      }
      if (flush == Z_FINISH ? status == Z_STREAM_END : (z_.avail_in == 0 && z_.avail_out > 0))
        return;
    }
  }

  std::FILE* f_;
  z_stream z_;
  std::vector<unsigned char> idat_, line_;
  bool ok_ = false;
};

}  // namespace

int largest_fitting_dpi(double inches) {
  if (!(inches > 0)) return 0;
  int dpi = static_cast<int>(std::floor(ImageMaxEdge / inches));
  while (dpi > 0 && std::round(inches * dpi) > ImageMaxEdge) --dpi;
  return dpi;
}

cairo_status_t write_png_bands(std::FILE* out, int width, int height, double dpi,
                               const std::function<void(cairo_t*, int, int)>& draw) {
  PngWriter png(out);
  if (!png.ok()) return CAIRO_STATUS_NO_MEMORY;
  png.header(width, height, dpi);
  const std::size_t rowbytes = 4 * static_cast<std::size_t>(width);
  const int band = static_cast<int>(std::max<std::size_t>(
      1, std::min<std::size_t>(static_cast<std::size_t>(height), PngBandBytes / rowbytes)));
  // A band is drawn with a row of margin above and below it: cairo smooths an edge that
  // crosses the surface's border a little differently from one inside it, and the margin
  // keeps the bands' rows equal to those of one picture.
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, band + 2 * BandMargin);
  cairo_status_t status = cairo_surface_status(surface);
  for (int top = 0; top < height && status == CAIRO_STATUS_SUCCESS; top += band) {
    const int bottom = std::min(height, top + band);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, 0, BandMargin - top);
    draw(cr, top - BandMargin, bottom + BandMargin);
    status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface) + BandMargin * stride;
    for (int y = 0; y < bottom - top && status == CAIRO_STATUS_SUCCESS; ++y)
      png.row(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride),
              width);
    if (!png.ok() && status == CAIRO_STATUS_SUCCESS) status = CAIRO_STATUS_WRITE_ERROR;
  }
  cairo_surface_destroy(surface);
  if (status == CAIRO_STATUS_SUCCESS && !png.finish()) status = CAIRO_STATUS_WRITE_ERROR;
  return status;
}

}  // namespace sketra
