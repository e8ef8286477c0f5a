/*
 * Generates each test media file on demand by running the ffmpeg tool, sometimes patching bytes of
 * the result, and caches it under a fixed name in the build folder. fixturePath is the entry
 * point: it checks the cache, takes a cross-process file lock, calls generate with a temporary
 * name and renames the result into place. Several recipes start from other fixtures through
 * fixturePath, so generation can nest. The other functions run ffprobe or ffmpeg to count or hash
 * decoded frames, and read back the frame-number pattern that patternFilter paints.
 */
#include "support/MediaFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>

namespace movara::test {

namespace {

// Only the low 16 bits of a frame number are painted and read back.
constexpr int kBits = 16;

// Luma of the frame-number pattern: block b (from the left) is white when bit
// (15 - b) of the frame number is set; the bottom half is inverted.
QString patternFilter(int width, int height)
{
    // floor(X*16/W) is the block under column X and pow(2,15-block) is its bit. With W=320 each
    // block is 20 pixels wide, so X=25 falls in block 1 and tests bit 14.
    const QString bit =
        QStringLiteral("bitand(N,pow(2,%1-floor(X*%2/W)))").arg(kBits - 1).arg(kBits);
    // Luma 235 and 16 are video-range white and black, and chroma 128 keeps the picture gray.
    // Frame N=5 (binary 101) lights blocks 13 and 15 in the top half and darkens them in the
    // bottom half.
    return QStringLiteral("geq=lum='if(lt(Y,H/2),if(%1,235,16),if(%1,16,235))':cb=128:cr=128")
               .arg(bit) +
           QStringLiteral(",scale=%1:%2").arg(width).arg(height);
}

QString source(int width, int height, const QString &rate, double seconds)
{
    // nullsrc supplies only frame size and timing, and the filter paints every pixel. Rate 30 for
    // 3 seconds gives 90 frames.
    return QStringLiteral("nullsrc=s=%1x%2:r=%3:d=%4")
        .arg(width)
        .arg(height)
        .arg(rate)
        .arg(seconds);
}

// Each entry holds kind, cache file name, whether it has frames to step through, and the first
// source frame shown. H264EditList starts at 30 because it is cut at 1.0 s of a 30 fps source.
const std::vector<FixtureFacts> kFixtures = {
    {Fixture::H264BFrames, "h264_bframes.mp4", true, 0},
    {Fixture::H264Ntsc, "h264_ntsc.mov", true, 0},
    {Fixture::H264Fps240, "h264_240fps.mp4", true, 0},
    {Fixture::H264Vfr, "h264_vfr.mp4", true, 0},
    {Fixture::H264EditList, "h264_editlist.mp4", true, 30},
    {Fixture::H264TransportStream, "h264_start_offset.ts", true, 0},
    {Fixture::Hevc10Bit, "hevc_10bit.mp4", true, 0},
    {Fixture::MjpegMov, "mjpeg.mov", true, 0},
    {Fixture::Vp9Webm, "vp9.webm", true, 0},
    {Fixture::Rotate90, "rotate90.mp4", true, 0},
    {Fixture::Rotate270, "rotate270.mp4", true, 0},
    {Fixture::ZeroDisplayMatrix, "zero_matrix.mp4", true, 0},
    {Fixture::ZeroTimescale, "zero_timescale.mp4", false, 0},
    {Fixture::AnamorphicSar, "sar_2_1.mp4", true, 0},
    {Fixture::AudioOnly, "audio_only.m4a", false, 0},
    {Fixture::AudioOnlyMp3, "audio_only.mp3", false, 0},
    {Fixture::AudioOnlyMkv, "audio_only.mkv", false, 0},
    {Fixture::CoverMp3, "audio_cover.mp3", false, 0},
    {Fixture::CoverM4a, "audio_cover.m4a", false, 0},
    {Fixture::AudioLongerThanVideo, "audio_longer.mp4", true, 0},
    {Fixture::StillPng, "still.png", false, 0},
    {Fixture::StillJpeg, "still.jpg", false, 0},
    {Fixture::AnimatedGif, "animated.gif", false, 0},
    {Fixture::PngNamedMov, "image_named.mov", false, 0},
    {Fixture::Mp4NamedPng, "movie_named.png", true, 0},
    {Fixture::ZeroBytes, "zero_bytes.mp4", false, 0},
    {Fixture::TruncatedMp4, "truncated_faststart.mp4", false, 0},
    {Fixture::TruncatedNoIndex, "truncated_no_index.mp4", false, 0},
    {Fixture::Garbage, "garbage.mp4", false, 0},
    {Fixture::UnsupportedCodec, "unsupported_codec.mp4", false, 0},
    {Fixture::DamagedMp4, "damaged.mp4", false, 0},
    {Fixture::PartialJpeg, "partial.jpg", false, 0},
};

bool ffmpeg(const QStringList &args)
{
    // -nostdin keeps ffmpeg from reading the terminal, -v error limits its log to errors, and -y
    // overwrites an existing output instead of prompting.
    QStringList all{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                    QStringLiteral("-y")};
    all << args;
    bool ok = false;
    runTool(QStringLiteral("ffmpeg"), all, &ok);
    return ok;
}

// Encodes the pattern clip; `extra` are output options placed before the file.
bool encodePattern(const QString &out, const QString &rate, double seconds,
                   const QStringList &extra, const QString &filterTail = QString(), int width = 320,
                   int height = 192)
{
    // The order is input, filter, extra options, output file, because ffmpeg applies output
    // options to the file that follows them. filterTail must begin with a comma to extend the
    // chain.
    QStringList args{QStringLiteral("-f"),  QStringLiteral("lavfi"),
                     QStringLiteral("-i"),  source(width, height, rate, seconds),
                     QStringLiteral("-vf"), patternFilter(width, height) + filterTail};
    args << extra << out;
    return ffmpeg(args);
}

QStringList x264(int gop, int bframes)
{
    // Equal -g and -keyint_min with -sc_threshold 0 put a keyframe exactly every gop frames and
    // none extra on scene cuts. -bf caps the number of B-frames in a row.
    return {QStringLiteral("-c:v"),
            QStringLiteral("libx264"),
            QStringLiteral("-preset"),
            QStringLiteral("veryfast"),
            QStringLiteral("-pix_fmt"),
            QStringLiteral("yuv420p"),
            QStringLiteral("-g"),
            QString::number(gop),
            QStringLiteral("-keyint_min"),
            QString::number(gop),
            QStringLiteral("-sc_threshold"),
            QStringLiteral("0"),
            QStringLiteral("-bf"),
            QString::number(bframes),
            QStringLiteral("-crf"),
            QStringLiteral("23")};
}

QStringList withAudio(double seconds)
{
    // A 440 Hz tone lasting the given seconds. It is a second lavfi input, or the only input when
    // no video input comes before it.
    return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds)};
}

bool copyPrefix(const QString &from, const QString &to, double fraction)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = in.readAll();
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Keeps the first floor(size*fraction) bytes, so 0.5 of a 1001-byte file keeps 500.
    return out.write(data.left(static_cast<qsizetype>(data.size() * fraction))) >= 0;
}

QByteArray bigEndian(const std::array<qint32, 9> &values)
{
    QByteArray bytes;
    for (qint32 v : values) {
        // Most significant byte first, as MP4 boxes store integers. Nine values make the 36 bytes
        // that the matrix patch replaces.
        const quint32 u = static_cast<quint32>(v);
        bytes.append(static_cast<char>(u >> 24)).append(static_cast<char>(u >> 16));
        bytes.append(static_cast<char>(u >> 8)).append(static_cast<char>(u));
    }
    return bytes;
}

bool patchFile(const QString &from, const QString &to,
               const std::function<bool(QByteArray &)> &patch)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = in.readAll();
    // When the patch finds nothing to change it returns false, and no output file is written.
    if (!patch(data))
        return false;
    QFile out(to);
    // Succeeds only when the output opens and every byte is written.
    return out.open(QIODevice::WriteOnly) && out.write(data) == data.size();
}

bool generate(Fixture kind, const QString &out)
{
    const QString dir = fixtureFolder();
    switch (kind) {
    // Video is input 0 and the tone is input 1. Both last 3 s, giving 90 frames at 30 fps with
    // keyframes at 0 and 48.
    case Fixture::H264BFrames: {
        QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         source(320, 192, QStringLiteral("30"), 3)};
        args << withAudio(3) << QStringList{QStringLiteral("-vf"), patternFilter(320, 192)}
             << x264(48, 3)
             << QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"),
                            QStringLiteral("-shortest"), out};
        return ffmpeg(args);
    }
    case Fixture::H264Ntsc:
        // 60*1001/30000 = 2.002 s at 30000/1001 fps gives exactly 60 frames.
        return encodePattern(out, QStringLiteral("30000/1001"), 60 * 1001 / 30000.0, x264(30, 2));
    case Fixture::H264Fps240:
        // 240 fps for 1 s gives 240 frames, with keyframes at 0 and 120.
        return encodePattern(out, QStringLiteral("240"), 1, x264(120, 3));
    case Fixture::H264Vfr: {
        // Intervals of 33 ms with every fourth one 50 ms, on a 1 ms clock.
        QStringList extra = x264(24, 2);
        // passthrough keeps the rewritten timestamps instead of making them regular, and a
        // timescale of 1000 holds millisecond times exactly.
        extra << QStringLiteral("-fps_mode") << QStringLiteral("passthrough")
              << QStringLiteral("-video_track_timescale") << QStringLiteral("1000");
        // Frame N is stamped N*33 + floor(N/4)*17 ms, so frames 0 to 4 land at 0, 33, 66, 99 and
        // 149 ms.
        return encodePattern(out, QStringLiteral("30"), 2, extra,
                             QStringLiteral(",settb=1/1000,setpts='(N*33+floor(N/4)*17)/1000/TB'"));
    }
    case Fixture::H264EditList: {
        // fixturePath may generate H264BFrames here, nesting inside the current fixturePath call;
        // its recursive mutex allows that.
        const QString src = fixturePath(Fixture::H264BFrames);
        // -ss before -i seeks the input to 1.0 s and -c copy keeps the packets. The cut at frame
        // 30 lies between the keyframes at 0 and 48, so the result begins with pre-roll frames.
        return !src.isEmpty() &&
               ffmpeg({QStringLiteral("-ss"), QStringLiteral("1.0"), QStringLiteral("-i"), src,
                       QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-an"), out});
    }
    case Fixture::H264TransportStream:
        // The .ts suffix of the output name makes ffmpeg choose the transport-stream muxer.
        return encodePattern(out, QStringLiteral("30"), 2, x264(30, 2));
    case Fixture::Hevc10Bit:
        // yuv420p10le gives 10-bit samples, and -tag:v hvc1 names the sample entry hvc1 instead of
        // the default tag.
        return encodePattern(out, QStringLiteral("25"), 2,
                             {QStringLiteral("-c:v"), QStringLiteral("libx265"),
                              QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                              QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p10le"),
                              QStringLiteral("-x265-params"),
                              QStringLiteral("keyint=20:min-keyint=20:bframes=3:log-level=error"),
                              QStringLiteral("-tag:v"), QStringLiteral("hvc1")});
    case Fixture::MjpegMov:
        // 30 frames, each coded as its own JPEG.
        return encodePattern(out, QStringLiteral("30"), 1,
                             {QStringLiteral("-c:v"), QStringLiteral("mjpeg"),
                              QStringLiteral("-q:v"), QStringLiteral("3")});
    case Fixture::Vp9Webm:
        // 1.5 s at 30 fps gives 45 frames, with a keyframe every 30.
        return encodePattern(out, QStringLiteral("30"), 1.5,
                             {QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"),
                              QStringLiteral("-deadline"), QStringLiteral("realtime"),
                              QStringLiteral("-cpu-used"), QStringLiteral("8"),
                              QStringLiteral("-g"), QStringLiteral("30"), QStringLiteral("-b:v"),
                              QStringLiteral("400k")});
    case Fixture::Rotate90:
    case Fixture::Rotate270:
    case Fixture::ZeroDisplayMatrix: {
        // Rewrites the video track header's matrix (a, b, u, c, d, v, x, y, w;
        // 16.16 fixed point except u, v, w in 2.30).
        const QString tmp = dir + QStringLiteral("/matrix_tmp.mp4");
        if (!encodePattern(tmp, QStringLiteral("30"), 1, x264(30, 2)))
            return false;
        std::array<qint32, 9> matrix{};
        // ZeroDisplayMatrix keeps the all-zero value from the brace initialisation. Rotate90
        // offsets x by the stored height 192 and Rotate270 offsets y by the stored width 320, so
        // the turned 320x192 picture keeps non-negative coordinates.
        if (kind == Fixture::Rotate90)
            matrix = {0, 0x10000, 0, -0x10000, 0, 0, 192 << 16, 0, 0x40000000};
        else if (kind == Fixture::Rotate270)
            matrix = {0, -0x10000, 0, 0x10000, 0, 0, 0, 320 << 16, 0x40000000};
        const bool ok = patchFile(tmp, out, [&](QByteArray &data) {
            const std::array<qint32, 9> identity{0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
            // The first identity matrix after the tkhd tag is taken as that box's matrix. If
            // either is not found the patch fails, and so does generation.
            const qsizetype tkhd = data.indexOf("tkhd");
            const qsizetype at = tkhd < 0 ? -1 : data.indexOf(bigEndian(identity), tkhd);
            if (at < 0)
                return false;
            // 36 bytes are nine 4-byte values.
            data.replace(at, 36, bigEndian(matrix));
            return true;
        });
        // The intermediate file is removed whether or not the patch worked.
        QFile::remove(tmp);
        return ok;
    }
    case Fixture::ZeroTimescale: {
        const QString tmp = dir + QStringLiteral("/timescale_tmp.mp4");
        if (!encodePattern(tmp, QStringLiteral("30"), 1, x264(30, 2)))
            return false;
        const bool ok = patchFile(tmp, out, [](QByteArray &data) {
            const qsizetype mdhd = data.indexOf("mdhd");
            // In a version 0 mdhd the tag is followed by a version byte, 3 flag bytes and 4-byte
            // creation and modification times. That puts the timescale at offset 4+4+4+4 = 16 from
            // the tag.
            if (mdhd < 0 || data[mdhd + 4] != 0) // version 0 layout only
                return false;
            data.replace(mdhd + 16, 4, QByteArray(4, '\0'));
            return true;
        });
        QFile::remove(tmp);
        return ok;
    }
    // setsar=2/1 marks each stored pixel as twice as wide as it is tall and keeps the 320x192
    // size.
    case Fixture::AnamorphicSar:
        return encodePattern(out, QStringLiteral("30"), 1, x264(30, 2),
                             QStringLiteral(",setsar=2/1"));
    case Fixture::AudioOnly: {
        // With no video input the tone is the only stream, and the .m4a suffix picks the muxer.
        QStringList args = withAudio(1);
        args << QStringLiteral("-c:a") << QStringLiteral("aac") << out;
        return ffmpeg(args);
    }
    case Fixture::AudioOnlyMp3:
        return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("sine=frequency=440:sample_rate=22050:duration=1"),
                       QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                       QStringLiteral("32k"), out});
    case Fixture::AudioOnlyMkv:
        return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("sine=frequency=440:sample_rate=8000:duration=1"),
                       QStringLiteral("-c:a"), QStringLiteral("flac"), out});
    case Fixture::CoverMp3:
    case Fixture::CoverM4a: {
        // One PNG picture of a single colour, marked as the file's cover.
        const bool mp3 = kind == Fixture::CoverMp3;
        QStringList args = withAudio(1);
        // Input 0 is the tone and input 1 a one-second 64x48 colour, written as kCoverColour in
        // six zero-padded hex digits. The maps take sound from the tone and one frame of picture
        // from the colour, and the attached_pic disposition makes that PNG the cover rather than a
        // video track.
        args
            << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
            << QStringLiteral("color=c=0x%1:s=64x48:d=1").arg(kCoverColour, 6, 16, QLatin1Char('0'))
            << QStringLiteral("-map") << QStringLiteral("0:a") << QStringLiteral("-map")
            << QStringLiteral("1:v") << QStringLiteral("-frames:v") << QStringLiteral("1")
            << QStringLiteral("-c:v") << QStringLiteral("png") << QStringLiteral("-disposition:v:0")
            << QStringLiteral("attached_pic") << QStringLiteral("-ac") << QStringLiteral("1")
            << QStringLiteral("-ar") << QStringLiteral("22050") << QStringLiteral("-c:a");
        args << (mp3 ? QStringLiteral("libmp3lame") : QStringLiteral("aac"));
        // The MP3 carries its tags, cover included, as ID3v2.3.
        if (mp3)
            args << QStringLiteral("-id3v2_version") << QStringLiteral("3");
        args << out;
        return ffmpeg(args);
    }
    case Fixture::AudioLongerThanVideo: {
        QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         source(320, 192, QStringLiteral("30"), 1)};
        // There is no -shortest here, so the 3 s tone outlasts the 1 s, 30-frame video.
        args << withAudio(3) << QStringList{QStringLiteral("-vf"), patternFilter(320, 192)}
             << x264(30, 2) << QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"), out};
        return ffmpeg(args);
    }
    case Fixture::StillPng:
    case Fixture::StillJpeg:
    case Fixture::PngNamedMov: {
        // 1 fps for 1 s gives one frame. -update 1 lets the image2 muxer write it to one fixed
        // file name instead of a numbered sequence.
        QStringList extra{QStringLiteral("-frames:v"), QStringLiteral("1"),
                          QStringLiteral("-update"), QStringLiteral("1")};
        // A .mov name would select the QuickTime muxer, so the image2 format and the PNG codec are
        // forced.
        if (kind == Fixture::PngNamedMov)
            extra << QStringLiteral("-f") << QStringLiteral("image2") << QStringLiteral("-c:v")
                  << QStringLiteral("png");
        return encodePattern(out, QStringLiteral("1"), 1, extra);
    }
    case Fixture::AnimatedGif:
        // 8 fps for 1 s gives 8 frames, and rgb8 is a pixel format the GIF encoder accepts.
        return encodePattern(out, QStringLiteral("8"), 1, {}, QStringLiteral(",format=rgb8"));
    case Fixture::Mp4NamedPng: {
        const QString tmp = dir + QStringLiteral("/movie_named_tmp.mp4");
        // Encoding to a .mp4 name makes ffmpeg use the MP4 muxer, and the rename gives the file
        // its .png name. The remove that follows only matters when the rename failed.
        const bool ok =
            encodePattern(tmp, QStringLiteral("30"), 1, x264(30, 2)) && QFile::rename(tmp, out);
        QFile::remove(tmp);
        return ok;
    }
    case Fixture::ZeroBytes: {
        QFile f(out);
        // Opening for writing creates the file, and nothing is written to it.
        return f.open(QIODevice::WriteOnly);
    }
    case Fixture::TruncatedMp4: {
        const QString tmp = dir + QStringLiteral("/faststart_tmp.mp4");
        QStringList extra = x264(48, 3);
        // +faststart moves the index to the front, so the first half keeps the index and loses
        // later media data.
        extra << QStringLiteral("-movflags") << QStringLiteral("+faststart");
        const bool ok =
            encodePattern(tmp, QStringLiteral("30"), 3, extra) && copyPrefix(tmp, out, 0.5);
        QFile::remove(tmp);
        return ok;
    }
    case Fixture::TruncatedNoIndex: {
        const QString src = fixturePath(Fixture::H264BFrames);
        // H264BFrames is written without faststart, so its index is at the end and cutting the
        // file in half drops it.
        return !src.isEmpty() && copyPrefix(src, out, 0.5);
    }
    case Fixture::Garbage: {
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        // The fixed seed gives the same 64 KiB each time the fixture is regenerated.
        QRandomGenerator rng(1234);
        for (auto &b : bytes)
            b = static_cast<char>(rng.bounded(256));
        QFile f(out);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    case Fixture::UnsupportedCodec: {
        const QString src = fixturePath(Fixture::H264Ntsc);
        return !src.isEmpty() && patchFile(src, out, [](QByteArray &data) {
            const qsizetype stsd = data.indexOf("stsd");
            // The first avc1 after the stsd tag is the sample entry's codec name. Swapping its 4
            // bytes for zzzz leaves every size field unchanged.
            const qsizetype at = stsd < 0 ? -1 : data.indexOf("avc1", stsd);
            if (at < 0)
                return false;
            data.replace(at, 4, "zzzz");
            return true;
        });
    }
    case Fixture::DamagedMp4: {
        const QString src = fixturePath(Fixture::H264BFrames);
        return !src.isEmpty() && patchFile(src, out, [](QByteArray &data) {
            const qsizetype mdat = data.indexOf("mdat");
            if (mdat < 0)
                return false;
            QRandomGenerator rng(99);
            // The overwrite starts a third of the way from the mdat tag to the end of the file. It
            // covers up to 4000 bytes, stops at the end of the data, and repeats the same bytes
            // because the seed is fixed.
            const qsizetype from = mdat + (data.size() - mdat) / 3;
            for (qsizetype i = from; i < from + 4000 && i < data.size(); ++i)
                data[i] = static_cast<char>(rng.bounded(256));
            return true;
        });
    }
    case Fixture::PartialJpeg: {
        const QString src = fixturePath(Fixture::StillJpeg);
        // Half of StillJpeg keeps its headers and loses the rest of the image data, end marker
        // included.
        return !src.isEmpty() && copyPrefix(src, out, 0.5);
    }
    }
    // Reached only by a Fixture value that no case above handles.
    return false;
}

} // namespace

const std::vector<FixtureFacts> &allFixtures()
{
    return kFixtures;
}

const FixtureFacts &factsOf(Fixture kind)
{
    for (const auto &f : kFixtures) {
        if (f.kind == kind)
            return f;
    }
    // A kind missing from the table resolves to the first entry.
    return kFixtures.front();
}

QString fixtureFolder()
{
    // MOVARA_BINARY_DIR is a compile-time string. mkpath runs on every call and also succeeds when
    // the folder already exists.
    const QString dir = QStringLiteral(MOVARA_BINARY_DIR) + QStringLiteral("/test-media");
    QDir().mkpath(dir);
    return dir;
}

QString fixturePath(Fixture kind)
{
    // Recursive because generate calls fixturePath for source fixtures while this lock is held.
    // The mutex serialises threads of one program, and the lock file below serialises separate
    // programs.
    static std::recursive_mutex mutex;
    std::lock_guard guard(mutex);
    const QString dir = fixtureFolder();
    const QString path = dir + QLatin1Char('/') + QLatin1String(factsOf(kind).name);
    // An existing file is reused without taking the lock.
    if (QFileInfo::exists(path))
        return path;
    // Another test program may be generating the same file.
    QLockFile lock(path + QStringLiteral(".lock"));
    // A stale time of 0 means the lock is never broken as stale, so a slow generator elsewhere is
    // waited for up to tryLock's 300000 ms, which is 5 minutes.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(300000)) {
        ADD_FAILURE() << "fixture lock timed out: " << path.toStdString();
        return {};
    }
    // Checked again because another program may have finished the file while this one waited.
    if (QFileInfo::exists(path))
        return path;
    // Write under a temporary name so a half-made file is never reused.
    const QFileInfo info(path);
    // The suffix is kept so ffmpeg still picks the muxer from it; h264_bframes.mp4 is first
    // written as partial-h264_bframes.mp4.
    const QString partial = dir + QStringLiteral("/partial-") + info.completeBaseName() +
                            QLatin1Char('.') + info.suffix();
    // Clears a leftover from an interrupted run.
    QFile::remove(partial);
    // A failed rename is treated like a failed generation: the partial file is removed and an
    // empty path returned.
    if (!generate(kind, partial) || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        ADD_FAILURE() << "could not generate fixture " << path.toStdString();
        return {};
    }
    return path;
}

QByteArray runTool(const QString &program, const QStringList &args, bool *ok, int timeoutMs)
{
    QProcess process;
    // Separate channels keep error text out of the returned standard output.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, args);
    // Success needs the program to start, finish within timeoutMs, exit normally and return 0.
    bool good = process.waitForStarted() && process.waitForFinished(timeoutMs) &&
                process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // A program still running at this point has timed out, so it is killed and waited for before
    // its output is read.
    if (!good && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    // Standard error is logged only on failure.
    if (!good)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    if (ok)
        *ok = good;
    // Standard output is returned even on failure, so callers must check ok.
    return process.readAllStandardOutput();
}

int ffprobeFrameCount(const QString &path)
{
    bool ok = false;
    const QByteArray out =
        runTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                 QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_frames"),
                 QStringLiteral("-of"), QStringLiteral("default=nokey=1:noprint_wrappers=1"), path},
                &ok);
    if (!ok)
        return -1;
    bool number = false;
    // Only the first line counts. Output that is not an integer, such as an empty reply, gives -1.
    const int n = out.trimmed().split('\n').first().trimmed().toInt(&number);
    return number ? n : -1;
}

QStringList ffmpegFrameMd5s(const QString &path)
{
    bool ok = false;
    // -noautorotate hashes frames as stored, whatever their display matrix says. -fps_mode
    // passthrough stops ffmpeg from dropping or duplicating frames.
    const QByteArray out = runTool(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
         QStringLiteral("-noautorotate"), QStringLiteral("-i"), path, QStringLiteral("-map"),
         QStringLiteral("0:v:0"), QStringLiteral("-fps_mode"), QStringLiteral("passthrough"),
         QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-")},
        &ok);
    QStringList md5s;
    if (!ok)
        return md5s;
    for (const QByteArray &line : out.split('\n')) {
        // framemd5 output begins with # header lines. Each data line is comma-separated, with the
        // hash in the last field.
        if (line.startsWith('#') || line.trimmed().isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(',');
        md5s << QString::fromLatin1(fields.last().trimmed());
    }
    return md5s;
}

int frameNumberInPicture(const QImage &picture)
{
    if (picture.isNull())
        return -1;
    // Converting to gray lets one threshold read any QImage format.
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    const int w = gray.width();
    const int h = gray.height();
    int top = 0;
    int bottom = 0;
    for (int b = 0; b < kBits; ++b) {
        // The centre column of block b: for w = 320, b = 0 gives x = 10 and b = 15 gives x = 310.
        const int x = (2 * b + 1) * w / (2 * kBits);
        // Rows h/4 and 3h/4 are the middles of the top and bottom halves, 48 and 144 when h = 192.
        // The bottom half is inverted, so a dark block there means the bit is set.
        const bool topSet = qGray(gray.pixel(x, h / 4)) > 128;
        const bool bottomSet = qGray(gray.pixel(x, 3 * h / 4)) <= 128;
        // Bits are shifted in from the leftmost, most significant block to the right.
        top = (top << 1) | (topSet ? 1 : 0);
        bottom = (bottom << 1) | (bottomSet ? 1 : 0);
    }
    // When the two halves disagree, as in a picture that is not the pattern, the result is -1.
    return top == bottom ? top : -1;
}

const std::vector<SoundOnlyFile> &soundOnlyFixtures()
{
    // Built once, on the first call. The cover flag is true only for CoverMp3 and CoverM4a.
    static const std::vector<SoundOnlyFile> files = {{Fixture::AudioOnly, false},
                                                     {Fixture::AudioOnlyMp3, false},
                                                     {Fixture::AudioOnlyMkv, false},
                                                     {Fixture::CoverMp3, true},
                                                     {Fixture::CoverM4a, true}};
    return files;
}

} // namespace movara::test
