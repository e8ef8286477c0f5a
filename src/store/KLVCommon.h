#pragma once
// Naming helpers for files and folders made from titles and names.
//
// Threads: main thread only (it reads the context).

#include <QString>

namespace movara {

class KLVCDVideo;
class ManagedObjectContext;

class KLVCommon
{
public:
    // Longest file or folder name most Linux file systems take, in bytes.
    static constexpr int kMaxNameBytes = 255;

    explicit KLVCommon(ManagedObjectContext *context) : m_context(context) {}

    // A file stem that no other video of the library uses: the base name,
    // else the base name with "-1", "-2", … appended. A video's stem is the
    // last component of its bundlePath without extension; the comparison is
    // exact and spans all folders. The video being named (if any) does not
    // count against itself. The base name is first made safe as a single path
    // component, and the result leaves room for an extension of up to 15 bytes.
    QString createUniqueFileNameForObject(const KLVCDVideo *video,
                                          const QString &baseFileName) const;

    // A name made safe to use as one path component inside the data bundle:
    // "/", ":" and control characters become "_", leading dots become "_" (so
    // "." and ".." and hidden names cannot occur), an empty name becomes "_",
    // and the result is cut to maxBytes of UTF-8 without splitting a
    // character. Letters of any script are kept.
    static QString safePathComponent(const QString &name, int maxBytes = kMaxNameBytes);

    // The longest prefix of text whose UTF-8 form fits in maxBytes, never
    // splitting a character.
    static QString truncatedToUtf8Bytes(const QString &text, int maxBytes);

private:
    ManagedObjectContext *m_context;
};

} // namespace movara
