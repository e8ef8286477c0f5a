/*
 * Builds file and folder names from user text. safePathComponent replaces characters a path
 * component cannot hold, and truncatedToUtf8Bytes cuts text to a byte budget on character
 * boundaries. createUniqueFileNameForObject uses both to pick a stem that no other video's bundle
 * path uses.
 */
#include "KLVCommon.h"

#include "store/KLVCDVideo.h"
#include "store/ManagedObjectContext.h"

#include <QFileInfo>
#include <QSet>

namespace movara {

namespace {
// Room kept for "." and an extension after a generated stem.
constexpr int kExtensionReserve = 16;
} // namespace

QString KLVCommon::truncatedToUtf8Bytes(const QString &text, int maxBytes)
{
    if (text.toUtf8().size() <= maxBytes)
        return text;
    int bytes = 0;
    int end = 0;
    // Measures one character at a time, counting a surrogate pair as one, so the cut never splits
    // a pair; with maxBytes 4, "aé€" (1, 2 and 3 bytes) stops after "aé" at 3 bytes.
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() &&
                          text.at(end + 1).isLowSurrogate();
        const int length = pair ? 2 : 1;
        const int size = int(text.mid(end, length).toUtf8().size());
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += length;
    }
    return text.left(end);
}

QString KLVCommon::safePathComponent(const QString &name, int maxBytes)
{
    QString safe = name;
    for (QChar &c : safe)
        if (c == QLatin1Char('/') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
            c.unicode() == 0x7f)
            c = QLatin1Char('_');
    // Only the run of leading dots is replaced: ".a.b" becomes "_a.b" and "..." becomes "___".
    for (int i = 0; i < safe.size() && safe.at(i) == QLatin1Char('.'); ++i)
        safe[i] = QLatin1Char('_');
    if (safe.isEmpty())
        safe = QStringLiteral("_");
    return truncatedToUtf8Bytes(safe, std::max(1, maxBytes));
}

QString KLVCommon::createUniqueFileNameForObject(const KLVCDVideo *video,
                                                 const QString &baseFileName) const
{
    const QString base = safePathComponent(baseFileName, kMaxNameBytes - kExtensionReserve);
    ManagedObjectContext *context =
        video && video->managedObjectContext() ? video->managedObjectContext() : m_context;

    QSet<QString> taken;
    if (context) {
        for (KLVCDVideo *other : context->fetchObjects<KLVCDVideo>()) {
            if (other == video)
                continue;
            const QString path = other->bundlePath();
            if (!path.isEmpty())
                taken.insert(QFileInfo(path).completeBaseName());
        }
    }
    QString candidate = base;
    // Each retry cuts the base again so that base plus suffix fits: with a 239-byte base, "-1"
    // leaves 237 bytes of base.
    for (qint64 counter = 1; taken.contains(candidate); ++counter) {
        const QString suffix = QStringLiteral("-%1").arg(counter);
        candidate = truncatedToUtf8Bytes(base, kMaxNameBytes - kExtensionReserve -
                                                   int(suffix.toUtf8().size())) +
                    suffix;
    }
    return candidate;
}

} // namespace movara
