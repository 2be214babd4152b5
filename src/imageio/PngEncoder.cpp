#include "imageio/PngEncoder.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace PngEncoder {
namespace {

constexpr int kWindow = 32768;

// The bands' workers. Not Qt's global pool: callers encode from that pool's threads (a preview
// tile packs its image in the background), and with as many callers as pool threads, every thread
// would wait for bands that no thread is left to run. The bands themselves never wait.
QThreadPool* bandPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        return p;
    }();
    return pool;
}

void putU32(uchar* p, quint32 v) {
    p[0] = uchar(v >> 24);
    p[1] = uchar(v >> 16);
    p[2] = uchar(v >> 8);
    p[3] = uchar(v);
}

void appendChunk(QByteArray& out, const char type[4], const uchar* data, qsizetype size) {
    uchar head[8];
    putU32(head, quint32(size));
    std::memcpy(head + 4, type, 4);
    out.append(reinterpret_cast<const char*>(head), 8);
    if (size) out.append(reinterpret_cast<const char*>(data), size);
    uLong crc = crc32(0, head + 4, 4);
    if (size) crc = crc32_z(crc, data, size_t(size));
    uchar tail[4];
    putU32(tail, quint32(crc));
    out.append(reinterpret_cast<const char*>(tail), 4);
}

// One source row as PNG samples (RGB or RGBA, 8 bits each).
void unpackRow(const QImage& img, int y, bool alpha, uchar* dst) {
    const uchar* src = img.constScanLine(y);
    const int w = img.width();
    if (alpha) {
        std::memcpy(dst, src, size_t(w) * 4);  // Format_RGBA8888 is already in PNG order
        return;
    }
    const quint32* px = reinterpret_cast<const quint32*>(src);
    for (int x = 0; x < w; ++x) {
        const quint32 p = px[x];
        dst[0] = uchar(p >> 16);
        dst[1] = uchar(p >> 8);
        dst[2] = uchar(p);
        dst += 3;
    }
}

// Branch-free, so that the loop over a row vectorises.
inline int paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int bc = pb <= pc ? b : c;
    return (pa <= pb && pa <= pc) ? a : bc;
}

inline unsigned residual(uchar v) { return unsigned(std::abs(int(static_cast<signed char>(v)))); }

// Chooses the filter with the least sum of absolute signed residuals (the usual heuristic)
// and writes the filter byte and the residuals to out. The first pixel has no left neighbour;
// after it, each filter is one branch-free loop the compiler can vectorise.
void filterRow(const uchar* cur, const uchar* prev, int n, int bpp, uchar* out, uchar* scratch) {
    uchar* sub = scratch;
    uchar* up = scratch + n;
    uchar* avg = scratch + 2 * n;
    uchar* pae = scratch + 3 * n;
    unsigned cNone = 0, cSub = 0, cUp = 0, cAvg = 0, cPae = 0;
    if (!prev) {
        // First row: Up is None, Avg is half of Sub, Paeth is Sub.
        for (int i = 0; i < bpp; ++i) sub[i] = cur[i];
        for (int i = bpp; i < n; ++i) sub[i] = uchar(cur[i] - cur[i - bpp]);
        for (int i = 0; i < n; ++i) {
            cNone += residual(cur[i]);
            cSub += residual(sub[i]);
        }
        const bool useSub = cSub < cNone;
        out[0] = useSub ? 1 : 0;
        std::memcpy(out + 1, useSub ? sub : cur, size_t(n));
        return;
    }
    for (int i = 0; i < bpp; ++i) {
        sub[i] = cur[i];
        up[i] = uchar(cur[i] - prev[i]);
        avg[i] = uchar(cur[i] - (prev[i] >> 1));
        pae[i] = uchar(cur[i] - prev[i]);
    }
    for (int i = bpp; i < n; ++i) {
        sub[i] = uchar(cur[i] - cur[i - bpp]);
        up[i] = uchar(cur[i] - prev[i]);
        avg[i] = uchar(cur[i] - ((cur[i - bpp] + prev[i]) >> 1));
    }
    for (int i = bpp; i < n; ++i) pae[i] = uchar(cur[i] - paeth(cur[i - bpp], prev[i], prev[i - bpp]));
    for (int i = 0; i < n; ++i) {
        cNone += residual(cur[i]);
        cSub += residual(sub[i]);
        cUp += residual(up[i]);
        cAvg += residual(avg[i]);
        cPae += residual(pae[i]);
    }
    const unsigned costs[5] = {cNone, cSub, cUp, cAvg, cPae};
    const uchar* rows[5] = {cur, sub, up, avg, pae};
    int best = 0;
    for (int k = 1; k < 5; ++k)
        if (costs[k] < costs[best]) best = k;
    out[0] = uchar(best);
    std::memcpy(out + 1, rows[best], size_t(n));
}

// A band's rows end up as a piece of the deflate stream with its CRC, built by its worker. The
// pieces go into one IDAT chunk: a chunk of each band would add 12 bytes a band, which on an
// almost empty screen (30 bands on 15 cores) made the file 4 % larger.
struct Band {
    int firstRow = 0;
    int rows = 0;
    std::unique_ptr<uchar[]> data;  // not value-initialised: only what deflate writes is touched
    size_t size = 0;
    uLong crc = 0;
    uLong adler = 1;
    bool ok = true;
    bool flat = false;     // residuals all but all zero: an empty stretch of screen
    qsizetype offset = 0;  // where the piece goes in the file
};

// zlib's strategy for a band at the levels from 4 on. Z_FILTERED (short matches dropped, as
// libpng does) suits photographs: 0.5-2 % smaller, which decides whether a file is larger than
// libpng's. Screens of text and flat areas, and pixel art, come out 6-16 % larger with it. No
// measure of the residuals told the two apart on our pictures (the share of zeros overlaps), so
// the band's first fifth is deflated both ways: within 0.1 % of deflating all of it both ways, at
// 0.75 times the cost.
int strategyFor(int level, const uchar* dict, size_t dictSize, const uchar* in, size_t size) {
    const size_t sample = std::min(size, std::max<size_t>(size / 5, 16384));
    const size_t room = sample + sample / 8 + 1024;
    std::unique_ptr<uchar[]> scratch(new (std::nothrow) uchar[room]);
    if (!scratch) return Z_DEFAULT_STRATEGY;
    int best = Z_DEFAULT_STRATEGY;
    uLong bestSize = ~uLong(0);
    for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED}) {
        z_stream zs{};
        if (deflateInit2(&zs, level, Z_DEFLATED, -15, 9, strategy) != Z_OK) continue;
        if (dictSize) deflateSetDictionary(&zs, dict, uInt(dictSize));
        zs.next_in = const_cast<uchar*>(in);
        zs.avail_in = uInt(sample);
        zs.next_out = scratch.get();
        zs.avail_out = uInt(room);
        if (deflate(&zs, Z_FINISH) == Z_STREAM_END && zs.total_out < bestSize) {
            bestSize = zs.total_out;
            best = strategy;
        }
        deflateEnd(&zs);
    }
    return best;
}

// ISA-L's deflate for the fast levels: at level 2 it writes a photograph's screen in a third of
// zlib's time, to a file no larger. Levels 1 to 3 are its own; primed with the previous band's
// window and ended with a sync flush like zlib's pieces, so the bands still form one stream.
bool isalDeflate(int level, const uchar* dict, size_t dictSize, const uchar* in, size_t size, bool last,
                 uchar* out, size_t room, size_t* written) {
    static constexpr uint32_t kLevelBuf[] = {0, ISAL_DEF_LVL1_DEFAULT, ISAL_DEF_LVL2_DEFAULT, ISAL_DEF_LVL3_DEFAULT};
    std::unique_ptr<uint8_t[]> levelBuf(new (std::nothrow) uint8_t[kLevelBuf[level]]);
    if (!levelBuf) return false;
    isal_zstream st;
    isal_deflate_init(&st);
    st.level = uint32_t(level);
    st.level_buf = levelBuf.get();
    st.level_buf_size = kLevelBuf[level];
    st.gzip_flag = IGZIP_DEFLATE;
    if (dictSize && isal_deflate_set_dict(&st, const_cast<uchar*>(dict), uint32_t(dictSize)) != COMP_OK) return false;
    st.next_in = const_cast<uchar*>(in);
    st.avail_in = uint32_t(size);
    st.next_out = out;
    st.avail_out = uint32_t(room);
    st.flush = SYNC_FLUSH;
    st.end_of_stream = last ? 1 : 0;
    const int rc = isal_deflate(&st);
    *written = size_t(st.next_out - out);
    // All input taken and all output out: room left over, and the last band's stream ended.
    return rc == COMP_OK && st.avail_in == 0 && st.avail_out > 0 && (!last || st.internal_state.state == ZSTATE_END);
}

}  // namespace

QByteArray encode(const QImage& source, const Options& options) {
    if (source.isNull() || source.width() <= 0 || source.height() <= 0) return {};
    const bool alpha = source.hasAlphaChannel();
    const QImage img = alpha ? source.convertToFormat(QImage::Format_RGBA8888)
                             : (source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                                    ? source
                                    : source.convertToFormat(QImage::Format_RGB32));
    const int w = img.width(), h = img.height(), bpp = alpha ? 4 : 3;
    const qsizetype rowBytes = qsizetype(w) * bpp;
    const qsizetype stride = rowBytes + 1;

    // Not value-initialised: the workers write every byte, and fault the pages in in parallel.
    std::unique_ptr<uchar[]> filtered(new (std::nothrow) uchar[size_t(stride * h)]);
    if (!filtered) return {};

    const int threads = std::max(1, QThread::idealThreadCount());
    const int bandRows = std::max(16, int((h + threads * 2 - 1) / (threads * 2)));
    std::vector<Band> bands;
    for (int y = 0; y < h; y += bandRows) {
        Band& band = bands.emplace_back();
        band.firstRow = y;
        band.rows = std::min(bandRows, h - y);
    }

    const auto filterBand = [&](Band& band) {
        const auto n = static_cast<size_t>(rowBytes);
        std::vector<uchar> prev(n), cur(n), scratch(n * 4);
        if (band.firstRow > 0) unpackRow(img, band.firstRow - 1, alpha, prev.data());
        for (int y = band.firstRow; y < band.firstRow + band.rows; ++y) {
            unpackRow(img, y, alpha, cur.data());
            filterRow(cur.data(), y > 0 ? prev.data() : nullptr, int(rowBytes), bpp,
                      filtered.get() + size_t(stride * y), scratch.data());
            std::swap(prev, cur);
        }
        const uchar* begin = filtered.get() + size_t(stride * band.firstRow);
        const size_t size = size_t(stride * band.rows);
        size_t zeros = 0;
        for (size_t i = 0; i < size; ++i) zeros += begin[i] == 0;
        band.flat = zeros * 100 >= size * 99;
    };

    const auto deflateBand = [&](Band& band) {
        const uchar* begin = filtered.get() + size_t(stride * band.firstRow);
        const size_t size = size_t(stride * band.rows);
        band.adler = adler32_z(1, begin, size);
        const bool isLast = band.firstRow + band.rows == h;
        const size_t before = size_t(stride * band.firstRow);
        const size_t dict = std::min<size_t>(before, kWindow);
        // The zlib header goes in front of the first band's data; the Adler-32 of the whole
        // stream follows the last band's once every band is done.
        const size_t lead = band.firstRow == 0 ? 2 : 0;
        const auto startPiece = [&](size_t room) {
            band.data.reset(new (std::nothrow) uchar[room]);
            if (!band.data) return (uchar*)nullptr;
            uchar* data = band.data.get();
            if (lead) {
                data[0] = 0x78;
                data[1] = 0x5e;
            }
            return data;
        };
        if (options.level >= 1 && options.level <= 3) {
            // Stored blocks bound what incompressible data can grow to: 5 bytes per 64 KiB.
            const size_t room = lead + size + size / 1024 + 1024;
            uchar* data = startPiece(room);
            size_t written = 0;
            band.ok = data && isalDeflate(options.level, begin - dict, dict, begin, size, isLast, data + lead,
                                          room - lead, &written);
            if (!band.ok) return;
            band.size = lead + written;
            band.crc = crc32_z(0, data, band.size);
            return;
        }
        z_stream zs{};
        const int strategy = strategyFor(options.level, begin - dict, dict, begin, size);
        if (deflateInit2(&zs, options.level, Z_DEFLATED, -15, 9, strategy) != Z_OK) {
            band.ok = false;
            return;
        }
        if (dict) deflateSetDictionary(&zs, begin - dict, uInt(dict));
        const size_t room = lead + deflateBound(&zs, uLong(size)) + 64;
        uchar* data = startPiece(room);
        if (!data) {
            deflateEnd(&zs);
            band.ok = false;
            return;
        }
        zs.next_in = const_cast<uchar*>(begin);
        zs.avail_in = uInt(size);
        zs.next_out = data + lead;
        zs.avail_out = uInt(room - lead);
        const int rc = deflate(&zs, isLast ? Z_FINISH : Z_SYNC_FLUSH);
        band.ok = isLast ? rc == Z_STREAM_END : rc == Z_OK;
        band.size = size_t(zs.next_out - data);
        band.crc = crc32_z(0, data, band.size);
        deflateEnd(&zs);
    };

    if (bands.size() == 1) {
        filterBand(bands[0]);
        deflateBand(bands[0]);
    } else {
        QtConcurrent::blockingMap(bandPool(), bands, filterBand);
        // Each band's piece carries a block header and a sync flush: on an empty screen (30 bands
        // on 15 cores) that made the file 6 % larger. Empty stretches deflate fast, so runs of
        // them become one band, up to a quarter of the image (more would keep one thread busy
        // for longer than the whole encoding takes otherwise).
        std::vector<Band> merged;
        for (Band& b : bands) {
            if (!merged.empty() && b.flat && merged.back().flat && merged.back().rows + b.rows <= std::max(bandRows, h / 4))
                merged.back().rows += b.rows;
            else merged.push_back(std::move(b));
        }
        bands = std::move(merged);
        QtConcurrent::blockingMap(bandPool(), bands, deflateBand);
    }

    uchar ihdr[13];
    putU32(ihdr, quint32(w));
    putU32(ihdr + 4, quint32(h));
    ihdr[8] = 8;              // bit depth
    ihdr[9] = alpha ? 6 : 2;  // RGBA or RGB
    ihdr[10] = ihdr[11] = ihdr[12] = 0;
    uchar phys[9];
    const quint32 ppm = quint32(std::lround(options.pixelsPerInch / 0.0254));
    putU32(phys, ppm);
    putU32(phys + 4, ppm);
    phys[8] = 1;  // metre

    QByteArray head;
    static const char signature[8] = {char(0x89), 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    head.append(signature, 8);
    appendChunk(head, "IHDR", ihdr, 13);
    appendChunk(head, "pHYs", phys, 9);

    // The pieces in IDAT chunks of at most 1 GiB (a chunk's length must stay below 2^31), normally
    // all in one; the stream's Adler-32 closes the last.
    constexpr size_t kChunkLimit = size_t(1) << 30;
    struct Chunk {
        qsizetype start = 0;  // of its length field
        size_t size = 0;
        uLong crc = 0;
    };
    std::vector<Chunk> chunks;
    uLong adler = 1;
    qsizetype total = head.size();
    for (Band& b : bands) {
        if (!b.ok) return {};
        adler = adler32_combine(adler, b.adler, z_off_t(stride * b.rows));
        if (chunks.empty() || chunks.back().size + b.size > kChunkLimit) {
            if (!chunks.empty()) total += 4;  // the previous chunk's CRC
            chunks.push_back({total, 0, crc32(0, reinterpret_cast<const uchar*>("IDAT"), 4)});
            total += 8;
        }
        Chunk& c = chunks.back();
        b.offset = total;
        c.crc = crc32_combine(c.crc, b.crc, z_off_t(b.size));
        c.size += b.size;
        total += qsizetype(b.size);
    }
    uchar check[4];
    putU32(check, quint32(adler));
    chunks.back().crc = crc32_z(chunks.back().crc, check, 4);
    chunks.back().size += 4;
    QByteArray tail;
    appendChunk(tail, "IEND", nullptr, 0);

    QByteArray out(total + 4 + 4 + tail.size(), Qt::Uninitialized);
    std::memcpy(out.data(), head.constData(), size_t(head.size()));
    uchar* o = reinterpret_cast<uchar*>(out.data());
    for (const Chunk& c : chunks) {
        putU32(o + c.start, quint32(c.size));
        std::memcpy(o + c.start + 4, "IDAT", 4);
        putU32(o + c.start + 8 + qsizetype(c.size), quint32(c.crc));
    }
    const auto place = [&](const Band& b) { std::memcpy(o + b.offset, b.data.get(), b.size); };
    if (bands.size() == 1) place(bands[0]);
    else QtConcurrent::blockingMap(bandPool(), bands, place);
    std::memcpy(o + total, check, 4);
    std::memcpy(o + total + 8, tail.constData(), size_t(tail.size()));
    return out;
}

}  // namespace PngEncoder
