#pragma once
// Small test media made with the ffmpeg command-line tool, generated on first
// use into <build dir>/test-media and reused afterwards. Every video frame
// shows its own source frame number as a row of 16 black/white blocks
// (most significant bit on the left) in the top half of the picture and the
// same blocks inverted in the bottom half, big enough to survive lossy
// compression; frameNumberInPicture() reads it back.
//
// Threads: generation is serialised by a file lock in the cache folder, so
// several test programs may ask at once.

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace movara::test {

enum class Fixture {
    H264BFrames,  // 320x192, 30 fps, 90 frames, keyframe every 48, 3 B-frames, AAC audio, .mp4
    H264Ntsc,     // 30000/1001 fps, 60 frames, no audio, .mov
    H264Fps240,   // 240 fps, 240 frames, .mp4
    H264Vfr,      // variable frame intervals (33 or 50 ms), 60 frames, timescale 1000, .mp4
    H264EditList, // stream copy of H264BFrames from 1.0 s: edit list, pre-roll frames, .mp4
    H264TransportStream,  // 30 fps, 60 frames, starts at 1.4 s, .ts
    Hevc10Bit,            // HEVC 10-bit, 25 fps, 50 frames, keyframe every 20, .mp4
    MjpegMov,             // motion JPEG, 30 fps, 30 frames, .mov
    Vp9Webm,              // VP9, 30 fps, 45 frames, .webm
    Rotate90,             // 320x192 stored, display matrix 90° clockwise, .mp4
    Rotate270,            // display matrix 270° clockwise, .mp4
    ZeroDisplayMatrix,    // display matrix of all zeros, .mp4
    ZeroTimescale,        // video track timescale 0 in the media header, .mp4
    AnamorphicSar,        // 320x192 stored, sample aspect ratio 2:1, .mp4
    AudioOnly,            // AAC, 1 s, .m4a
    AudioOnlyMp3,         // MP3, 1 s, mono 22.05 kHz, no cover
    AudioOnlyMkv,         // FLAC in Matroska, 1 s, mono 8 kHz
    CoverMp3,             // MP3, 1 s, with a 64x48 PNG cover (kCoverColour) as attached picture
    CoverM4a,             // AAC, 1 s, .m4a with the same cover as attached picture
    AudioLongerThanVideo, // 1 s of video, 3 s of audio, .mp4
    StillPng,             // 320x192 PNG
    StillJpeg,            // 320x192 JPEG
    AnimatedGif,          // 8 frames
    PngNamedMov,          // a PNG named .mov
    Mp4NamedPng,          // an H.264 .mp4 named .png
    ZeroBytes,            // empty file named .mp4
    TruncatedMp4,         // first half of a fast-start H264BFrames
    TruncatedNoIndex,     // first half of an .mp4 whose index is at the end
    Garbage,              // random bytes named .mp4
    UnsupportedCodec,     // a video-only file whose sample entry names an unknown codec
    DamagedMp4,           // H264BFrames with a stretch of its media data overwritten
    PartialJpeg,          // a JPEG cut off half way
};

// The colour of the cover picture that CoverMp3 and CoverM4a carry.
inline constexpr unsigned kCoverColour = 0xc03020;

struct FixtureFacts
{
    Fixture kind;
    const char *name;         // file name in the cache folder
    bool video = false;       // has frames to step through
    int firstSourceFrame = 0; // number shown in the first displayed frame
};

const std::vector<FixtureFacts> &allFixtures();
const FixtureFacts &factsOf(Fixture kind);

// Path to the fixture, generating it when missing. Empty (and a gtest
// failure recorded) when generation failed.
QString fixturePath(Fixture kind);

// The files with sound and no video, and whether each carries a cover picture.
struct SoundOnlyFile
{
    Fixture kind;
    bool cover;
};
const std::vector<SoundOnlyFile> &soundOnlyFixtures();
// The cache folder.
QString fixtureFolder();

// Runs a program and returns its standard output; *ok tells whether it
// exited with status 0.
QByteArray runTool(const QString &program, const QStringList &args, bool *ok = nullptr,
                   int timeoutMs = 120000);

// Decoded frame count as ffprobe counts it (-count_frames), -1 on failure.
int ffprobeFrameCount(const QString &path);
// The hex MD5 of every decoded video frame as ffmpeg's framemd5 output gives
// it, in display order, no frames dropped or duplicated.
QStringList ffmpegFrameMd5s(const QString &path);

// The frame number shown by a fixture picture (8-bit grayscale or any QImage
// at the picture's natural size and orientation); -1 when the top and bottom
// rows disagree.
int frameNumberInPicture(const QImage &picture);

} // namespace movara::test
