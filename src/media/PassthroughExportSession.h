#pragma once
// Copies a time range of a movie into a new QuickTime movie without
// re-encoding (stream copy). Video starts at the key frame at or before the
// range start and an edit list makes presentation begin exactly at the start;
// copying stops once the decode order has passed the range end, so the copy
// covers at least [start, end). Audio and video tracks the QuickTime container
// can hold are copied with their rotation and language; other tracks are left
// out.
//
// The output is written to a hidden temporary file beside the destination and
// renamed over it only when the copy completed, so the destination never holds
// a partial movie, and a failed or cancelled export leaves nothing behind.
// Only a new name or a regular file is replaced: any other destination (a
// folder, FIFO, device, socket or symbolic link) fails the export before the
// source is opened, and again if it appears by the time of the rename (see
// RegularFile).
//
// Threads: create, start and read the session on one thread with an event
// loop (normally the main thread). The copy runs on a worker thread owned by
// the session; progressChanged and finished are delivered queued to the
// session's thread. cancelExport() may be called from any thread. Destroying
// a running session cancels it and waits for the worker.

#include "media/MediaTime.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QThread;

namespace movara {

class PassthroughExportSession : public QObject
{
    Q_OBJECT
public:
    enum class Status { Waiting, Exporting, Completed, Failed, Cancelled };
    Q_ENUM(Status)

    PassthroughExportSession(const QString &sourcePath, const QString &outputPath,
                             QObject *parent = nullptr);
    ~PassthroughExportSession() override;

    // The range to copy, as rational seconds value / timescale. Without a
    // range the whole movie is copied. Set it before exporting.
    void setTimeRange(int64_t startValue, int64_t endValue, int32_t timescale);
    // The same with media times (converted to the finer of the two timescales).
    void setTimeRange(const MediaTime &start, const MediaTime &end);

    // The range a trim slider asks for: low and high in percent (0–100) of
    // the duration, each truncated to the duration's timescale. An empty
    // range becomes one second long: at the very end it reaches back one
    // second (not before 0), elsewhere it reaches one second forward.
    struct TimeRange
    {
        MediaTime start;
        MediaTime end;
    };
    static TimeRange trimTimeRange(double lowPercent, double highPercent,
                                   const MediaTime &duration);

    QString sourcePath() const { return m_sourcePath; }
    QString outputPath() const { return m_outputPath; }

    // Starts the copy on the worker thread; finished() follows exactly once.
    void exportAsynchronously();
    // Runs the copy on the calling thread and answers the final status (for
    // command-line use). finished() is not emitted.
    Status exportSynchronously();
    // Asks a running copy to stop; it ends as Cancelled (unless it completed
    // first).
    void cancelExport();

    Status status() const { return m_status; }
    // A readable reason when the status is Failed.
    QString errorString() const { return m_error; }
    // 0.0 to 1.0, the share of the range copied so far.
    double progress() const { return m_progress; }

signals:
    void progressChanged(double progress);
    void finished(movara::PassthroughExportSession::Status status);

private:
    struct Result
    {
        Status status = Status::Failed;
        QString error;
    };
    Result run(const std::function<void(double)> &reportProgress);
    // One run of the copy, taken step by step.
    struct Copy;

    QString m_sourcePath;
    QString m_outputPath;
    bool m_hasRange = false;
    int64_t m_startValue = 0;
    int64_t m_endValue = 0;
    int32_t m_timescale = 1;

    Status m_status = Status::Waiting;
    QString m_error;
    double m_progress = 0.0;
    std::atomic<bool> m_cancel{false};
    QThread *m_worker = nullptr;
};

} // namespace movara
