/*
 * Tests KLVCommon's file naming: unique stems checked against each video's bundle path in the
 * context, cleanup of path components so names stay inside their folder, and byte-length
 * truncation that never splits a character.
 */
#include "store/KLVCDLesson.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCommon.h"
#include "store/ManagedObjectContext.h"

#include <gtest/gtest.h>

using namespace movara;

namespace {
// Inserts a video at the given bundle path; its stem and extension come from the last path part.
KLVCDVideo *videoAt(ManagedObjectContext &ctx, const QString &bundlePath)
{
    auto *v = ctx.insertNewObject<KLVCDVideo>();
    v->setBundlePath(bundlePath);
    return v;
}
} // namespace

TEST(KLVCommon, UniqueFileStemsSpanTheWholeLibrary)
{
    ManagedObjectContext ctx;
    KLVCommon common(&ctx);
    // With no videos yet, the stem is returned unchanged.
    EXPECT_EQ(common.createUniqueFileNameForObject(nullptr, "swing"), "swing");

    KLVCDVideo *first = videoAt(ctx, "STUDENTS/Ann Lee/2026-01-02/swing.mov");
    // Another lesson of another student: still taken.
    EXPECT_EQ(common.createUniqueFileNameForObject(nullptr, "swing"), "swing-1");
    videoAt(ctx, "MODELS/Pro/swing-1.mp4");
    // With "swing" and "swing-1" both taken, the counter moves on to "-2".
    EXPECT_EQ(common.createUniqueFileNameForObject(nullptr, "swing"), "swing-2");
    // The video being named does not count against itself.
    EXPECT_EQ(common.createUniqueFileNameForObject(first, "swing"), "swing");
    // The suffix is appended to the given stem, so "swing-1", taken by another video, becomes
    // "swing-1-1".
    EXPECT_EQ(common.createUniqueFileNameForObject(first, "swing-1"), "swing-1-1");
    EXPECT_EQ(common.createUniqueFileNameForObject(first, "Swing"), "Swing"); // case-sensitive
    // Only the last extension is the extension.
    videoAt(ctx, "OTHER/take.2.mov");
    // "take.2.mov" has the stem "take.2", so that stem is taken but "take" is free.
    EXPECT_EQ(common.createUniqueFileNameForObject(nullptr, "take.2"), "take.2-1");
    EXPECT_EQ(common.createUniqueFileNameForObject(nullptr, "take"), "take");
    // A video without a path takes no name.
    videoAt(ctx, QString());
    // An empty name becomes "_" before the uniqueness check.
    EXPECT_EQ(common.createUniqueFileNameForObject(nullptr, ""), "_");
    // Deleted videos give their name back.
    ctx.deleteObject(first);
    EXPECT_EQ(common.createUniqueFileNameForObject(nullptr, "swing"), "swing");
}

TEST(KLVCommon, NamesNeverEscapeTheirFolder)
{
    struct Case
    {
        QString name, safe;
    };
    // Slashes, colons and control characters become underscores. Leading dots all become
    // underscores, while inner and trailing dots stay, and letters outside ASCII are kept.
    const QList<Case> cases = {
        {"Ann Lee", "Ann Lee"},
        {"a/b:c", "a_b_c"},
        {"..", "__"},
        {".", "_"},
        {".hidden", "_hidden"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {"", "_"},
        {"tab\there\nnul", "tab_here_nul"},
        {QString::fromUtf8("Jörg Müller"), QString::fromUtf8("Jörg Müller")},
        {QString::fromUtf8("山田 太郎"), QString::fromUtf8("山田 太郎")},
        {"v1.2 final.", "v1.2 final."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KLVCommon::safePathComponent(c.name), c.safe) << c.name.toStdString();
}

TEST(KLVCommon, LongNamesAreCutOnCharacterBoundaries)
{
    const QString accented = QString(300, QChar(0x00E9)); // two bytes each in UTF-8
    const QString cut = KLVCommon::safePathComponent(accented);
    // Each accented character takes two UTF-8 bytes, and the cut keeps 127 of them (254 bytes)
    // rather than splitting one.
    EXPECT_EQ(cut.toUtf8().size(), 254);
    EXPECT_EQ(cut, QString(127, QChar(0x00E9)));

    // 3 bytes, then 4 bytes (a surrogate pair in UTF-16), then 3 bytes.
    const QString emoji = QString::fromUtf8("⛳🏌️") + QString(300, 'a');
    // Each pair is a byte limit and the bytes kept. The characters end at 3, 7 and 10 bytes, so a
    // limit in between keeps the previous boundary, and a limit of 2 keeps nothing.
    for (const auto &[limit, kept] :
         QList<std::pair<int, int>>{{2, 0}, {3, 3}, {4, 3}, {6, 3}, {7, 7}, {9, 7}, {10, 10}})
        EXPECT_EQ(KLVCommon::truncatedToUtf8Bytes(emoji, limit).toUtf8(), emoji.toUtf8().left(kept))
            << limit;

    // Generated stems leave room for an extension, suffix included.
    ManagedObjectContext ctx;
    KLVCommon common(&ctx);
    const QString longName(400, 'x');
    const QString stem = common.createUniqueFileNameForObject(nullptr, longName);
    // The five spare bytes leave room for an extension such as ".mov", and the second stem must
    // still fit once its "-1" suffix is added.
    EXPECT_LE(stem.toUtf8().size() + 5, KLVCommon::kMaxNameBytes);
    videoAt(ctx, "OTHER/" + stem + ".mov");
    const QString second = common.createUniqueFileNameForObject(nullptr, longName);
    EXPECT_TRUE(second.endsWith("-1"));
    EXPECT_LE(second.toUtf8().size() + 5, KLVCommon::kMaxNameBytes);
}
