#pragma once
// A numbered time marker on a video. Times are whole milliseconds.

#include "store/KLVExtensibleManagedObject.h"

namespace movara {

class KLVCDVideo;

class KLVCDVideoMarker : public KLVExtensibleManagedObject
{
    Q_OBJECT
public:
    static inline const QString kEntityName = QStringLiteral("VideoMarker");
    KLVCDVideoMarker() : KLVExtensibleManagedObject(kEntityName) {}

    // A media time: a value counted in units of 1/timescale seconds.
    struct MediaTimeValue
    {
        qint64 value = 0;
        qint32 timescale = 0;
        bool operator==(const MediaTimeValue &) const = default;
    };

    qint64 position() const { return integerValue(QStringLiteral("position")); }
    void setPosition(qint64 p) { setValue(QStringLiteral("position"), p); }
    qint64 timeValueMilliseconds() const
    {
        return integerValue(QStringLiteral("timeValueMilliseconds"));
    }
    void setTimeValueMilliseconds(qint64 ms)
    {
        setValue(QStringLiteral("timeValueMilliseconds"), ms);
    }
    KLVCDVideo *video() const;

    double timeValueInSeconds() const { return double(timeValueMilliseconds()) / 1000.0; }
    MediaTimeValue timeValueCMTime() const { return {timeValueMilliseconds(), 1000}; }
};

} // namespace movara
