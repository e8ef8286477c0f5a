/*
 * Runs one viewer's player in one of two modes, chosen once in the constructor. An asset with
 * decodable pictures gets a PlayerItem and the engine's Player, and nearly every query and command
 * is forwarded to that engine. A sound-only asset instead runs a wall clock built from an anchor
 * time, an elapsed timer and the rate. A 10 ms precise timer drives this clock, emitting
 * frameChanged and catching the end. For that mode, sound is restarted from the anchor whenever
 * the rate or the position changes, and the status is set once, from a queued call.
 */
#include "ViewerPlayer.h"

#include "media/AudioOutput.h"
#include "media/MediaTimeHelpers.h"
#include "media/PlayerItem.h"

#include <algorithm>

namespace movara {

namespace {
// Interval of the sound-only clock's timer: frameChanged fires about a hundred times a second
// while such a file plays.
constexpr int kTickMs = 10;
} // namespace

bool ViewerPlayer::canPlay(const MediaAsset &asset)
{
    // A video track with at least one indexed frame plays through the engine. A file with a video
    // track but no frames is refused here, even if it has sound, because the second test requires
    // no video track.
    if (asset.isPlayable() && asset.videoTrack() && asset.frameIndex().frameCount() > 0)
        return true;
    return !asset.videoTrack() && asset.hasAudio() && asset.duration().isValid() &&
           asset.duration() > MediaTime::zero();
}

ViewerPlayer::ViewerPlayer(MediaAssetPtr asset, FrameCache &cache, QObject *parent)
    : QObject(parent), m_asset(std::move(asset))
{
    // An invalid duration becomes zero, so the clamps and the progress below work on a 0..0 range.
    m_duration = m_asset->duration().isValid() ? m_asset->duration() : MediaTime::zero();
    if (m_asset->isPlayable() && m_asset->videoTrack()) {
        auto *item = new PlayerItem(m_asset, cache);
        m_source = item->frameSource();
        m_engine = std::make_unique<Player>(item);
        // Any item status other than ReadyToPlay or Failed maps to Unknown.
        connect(item, &PlayerItem::statusChanged, this, [this](PlayerItem::Status s) {
            setStatus(s == PlayerItem::Status::ReadyToPlay ? ReadyToPlay
                      : s == PlayerItem::Status::Failed    ? Failed
                                                           : Unknown);
        });
        if (m_source)
            connect(m_source, &FrameSource::frameReady, this, &ViewerPlayer::frameChanged);
        connect(m_engine.get(), &Player::playedToEnd, this, &ViewerPlayer::playedToEnd);
        // The engine path returns before the timer and audio output are set up, so m_timer and
        // m_sound stay idle for files with pictures.
        return;
    }
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &ViewerPlayer::tick);
    if (m_asset->hasAudio())
        m_sound = AudioOutput::create(m_asset->path());
    if (m_sound)
        m_sound->setVolume(m_volume);
    // Queued so that statusChanged comes from the event loop after construction, when the owner
    // has had the chance to connect.
    QMetaObject::invokeMethod(
        this, [this] { setStatus(canPlay(*m_asset) ? ReadyToPlay : Failed); },
        Qt::QueuedConnection);
}

ViewerPlayer::~ViewerPlayer()
{
    // Cuts the engine's signals to this object before the members, the engine included, are
    // destroyed, so nothing reaches a half-destroyed player.
    if (m_engine)
        m_engine->disconnect(this);
}

void ViewerPlayer::setStatus(Status s)
{
    // Setting the same status twice emits nothing.
    if (m_status == s)
        return;
    m_status = s;
    emit statusChanged(int(s));
}

double ViewerPlayer::clockSeconds() const
{
    // Anchor plus real elapsed seconds times the rate: anchor 2.0 s, 1.5 s elapsed at rate 2 gives
    // 5.0 s. It only means something while playing, after m_elapsed was started.
    return m_anchorSeconds + double(m_elapsed.nsecsElapsed()) / 1e9 * m_rate;
}

MediaTime ViewerPlayer::currentTime() const
{
    if (m_engine)
        return m_engine->currentTime();
    // While playing, the time is read live from the clock and capped at the duration, since the
    // timer can tick a little past the end. While paused, the frozen m_time is used.
    if (m_rate > 0)
        return std::min(MediaTime::fromSeconds(clockSeconds(), m_duration.timescale), m_duration);
    return m_time;
}

double ViewerPlayer::progress() const
{
    return MediaTimeHelpers::progress(currentTime(), m_duration);
}

QString ViewerPlayer::currentTimeString() const
{
    return MediaTimeHelpers::timeString(currentTime(), m_asset->frameRateOfFirstVisualTrack());
}

QString ViewerPlayer::durationTimeString() const
{
    return MediaTimeHelpers::timeString(m_duration, m_asset->frameRateOfFirstVisualTrack());
}

void ViewerPlayer::setRate(double rate)
{
    // Negative rates become 0, that is, pause.
    rate = std::max(0.0, rate);
    if (m_engine) {
        m_engine->setRate(float(rate));
        m_rate = rate;
        return;
    }
    // An unchanged rate returns early, so the anchor is not reset and the sound is not restarted
    // needlessly.
    if (rate == m_rate)
        return;
    // Freezes the running clock before the rate changes, then re-anchors. Playing at 1 from anchor
    // 3 s for 2 s gives m_time 5 s; a new rate 2 anchors at 5 s and restarts the elapsed timer.
    if (m_rate > 0)
        m_time = currentTime();
    m_rate = rate;
    if (m_rate > 0) {
        m_anchorSeconds = m_time.seconds();
        m_elapsed.start();
        m_timer.start();
    } else {
        m_timer.stop();
    }
    restartSound();
}

void ViewerPlayer::restartSound()
{
    if (!m_sound)
        return;
    // The sound starts at the clock's anchor shifted by the asset's start offset, at the clock's
    // rate.
    if (m_rate > 0)
        m_sound->start(m_anchorSeconds + m_asset->startSeconds(), m_rate);
    else
        m_sound->stop();
}

double ViewerPlayer::rate() const
{
    return m_engine ? double(m_engine->rate()) : m_rate;
}

void ViewerPlayer::tick()
{
    if (m_rate <= 0)
        return;
    // Reaching the end either restarts from zero when looping, or freezes at the duration and
    // stops the timer. Both ways the sound is restarted, then frameChanged and playedToEnd are
    // emitted in that order.
    if (clockSeconds() >= m_duration.seconds()) {
        if (m_loops) {
            m_time = MediaTime::zero();
            // A loop always resumes at rate 1, whatever rate was playing before.
            m_rate = 1.0;
            m_anchorSeconds = 0;
            m_elapsed.start();
        } else {
            m_time = m_duration;
            m_rate = 0;
            m_timer.stop();
        }
        restartSound();
        emit frameChanged();
        emit playedToEnd();
        return;
    }
    emit frameChanged();
}

void ViewerPlayer::seekToTime(const MediaTime &time)
{
    if (m_engine) {
        m_engine->seekToTime(time);
        return;
    }
    // An invalid time counts as zero, and any time is clamped to 0..duration. A paused seek only
    // moves m_time; a playing one also re-anchors the clock and the sound.
    MediaTime t = time.isValid() ? time : MediaTime::zero();
    t = std::clamp(t, MediaTime::zero(), m_duration);
    m_time = t;
    if (m_rate > 0) {
        m_anchorSeconds = t.seconds();
        m_elapsed.start();
        restartSound();
    }
    emit frameChanged();
}

bool ViewerPlayer::canStepForward() const
{
    // Only the engine can step, so a sound-only file never reports a step as possible.
    return m_engine && m_engine->currentItem() && m_engine->currentItem()->canStepForward();
}

bool ViewerPlayer::canStepBackward() const
{
    return m_engine && m_engine->currentItem() && m_engine->currentItem()->canStepBackward();
}

bool ViewerPlayer::stepByCount(int count)
{
    if (m_engine)
        return m_engine->stepByCount(count);
    // Without pictures, a step just pauses and reports that no frame was found.
    setRate(0);
    return false;
}

bool ViewerPlayer::loopPlayback() const
{
    return m_engine ? m_engine->loopPlayback() : m_loops;
}

void ViewerPlayer::setLoopPlayback(bool loops)
{
    // Kept in both modes; the clock path reads m_loops in tick, while loopPlayback() asks the
    // engine when there is one.
    m_loops = loops;
    if (m_engine)
        m_engine->setLoopPlayback(loops);
}

float ViewerPlayer::volume() const
{
    return m_engine ? m_engine->volume() : m_volume;
}

void ViewerPlayer::setVolume(float volume)
{
    // Stored for both paths; the constructor applies m_volume when it creates the sound-only audio
    // output.
    m_volume = volume;
    if (m_engine)
        m_engine->setVolume(volume);
    if (m_sound)
        m_sound->setVolume(volume);
}

int ViewerPlayer::shownIndex() const
{
    return m_source ? m_source->shownIndex() : -1;
}

} // namespace movara
