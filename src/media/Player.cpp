#include "media/Player.h"

#include "media/AudioOutput.h"
#include "media/MediaTimeHelpers.h"
#include "media/PlaybackTimeline.h"
#include "media/PresentationClock.h"

#include <cmath>

namespace movara {

namespace {
// The presentation step. Short against a frame at 60 fps, so a frame is shown
// at most a few milliseconds after it is due.
constexpr int kTickMs = 4;
// A request unanswered for this long no longer holds back later ones (a
// frame that fails to decode may never be answered with its own index), and
// a frame not decoded ahead by then is asked of the frame source directly.
constexpr int kMaxAwaitMs = 250;
} // namespace

Player::Player(PlayerItem *item, QObject *parent)
    : QObject(parent), m_wallClock(std::make_unique<WallClock>()),
      m_timeline(std::make_unique<PlaybackTimeline>(m_wallClock.get()))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &Player::advance);
    replaceCurrentItem(item);
}

Player::~Player()
{
    m_timer.stop();
    // The item (and its frame source's worker) goes before the clocks and
    // the timeline its signals would reach.
    if (m_item) {
        m_item->disconnect(this);
        delete m_item;
        m_item = nullptr;
    }
    m_timeline->setClock(m_wallClock.get());
    m_audio.reset();
}

void Player::replaceCurrentItem(PlayerItem *item)
{
    m_timer.stop();
    m_timeline->setClock(m_testClock ? m_testClock : m_wallClock.get());
    m_audio.reset();
    if (m_item) {
        m_item->disconnect(this);
        delete m_item;
    }
    m_item = item;
    m_timeline = std::make_unique<PlaybackTimeline>(m_testClock ? m_testClock : m_wallClock.get());
    m_lastShown = -1;
    resetFrameCounts();
    if (!m_item)
        return;
    m_item->setParent(this);
    m_timeline->setDuration(m_item->duration());
    connect(m_item, &PlayerItem::statusChanged, this, &Player::itemStatusChanged);
    if (FrameSource *source = m_item->frameSource()) {
        connect(source, &FrameSource::frameReady, this, &Player::frameReady);
        connect(source, &FrameSource::failed, this, [this] { m_awaitingFrame = false; });
    }
    if (m_item->status() == PlayerItem::Status::ReadyToPlay)
        itemStatusChanged(m_item->status());
}

bool Player::itemReady() const
{
    return m_item && m_item->status() == PlayerItem::Status::ReadyToPlay && m_item->frameSource();
}

void Player::itemStatusChanged(PlayerItem::Status status)
{
    if (status != PlayerItem::Status::ReadyToPlay)
        return;
    const MediaAssetPtr asset = m_item->asset();
    if (!m_testClock && asset->hasAudio()) {
        m_audio = AudioOutput::create(asset->path());
        if (m_audio) {
            m_audio->setVolume(m_volume);
            m_timeline->setClock(m_audio.get());
        }
    }
    applyRate();
}

void Player::setRate(float rate)
{
    if (!std::isfinite(rate) || rate < 0.0f)
        rate = 0.0f;
    if (rate == m_rate)
        return;
    m_rate = rate;
    applyRate();
    emit rateChanged(m_rate);
}

void Player::applyRate()
{
    if (!itemReady()) {
        m_timeline->setRate(0.0);
        return;
    }
    m_timeline->setRate(m_rate);
    FrameSource *source = m_item->frameSource();
    source->setPlaybackMode(m_rate > 0.0f);
    m_lastShown = -1;
    m_awaitingSince.start();
    if (m_rate > 0.0f) {
        restartAudio();
        m_timer.start();
    } else {
        m_timer.stop();
        if (m_audio)
            m_audio->stop();
        requestFrameAt(m_timeline->currentTime());
    }
}

void Player::restartAudio()
{
    if (!m_audio)
        return;
    if (m_timeline->isPlaying())
        m_audio->start(m_timeline->currentTime().seconds() + m_item->asset()->startSeconds(),
                       m_timeline->rate());
    else
        m_audio->stop();
}

void Player::setVolume(float volume)
{
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (m_audio)
        m_audio->setVolume(m_volume);
}

MediaTime Player::currentTime() const
{
    return m_item ? m_timeline->currentTime() : MediaTime::zero();
}

MediaTime Player::duration() const
{
    return m_item ? m_item->duration() : MediaTime::zero();
}

double Player::progress() const
{
    return MediaTimeHelpers::progress(currentTime(), duration());
}

void Player::seekToTime(const MediaTime &time)
{
    if (!m_item)
        return;
    m_timeline->seek(time);
    m_lastShown = -1;
    if (FrameSource *source = m_item->frameSource()) {
        const int index = source->asset().frameIndex().indexForTime(m_timeline->currentTime());
        if (index >= 0)
            request(index);
    }
    restartAudio();
}

bool Player::stepByCount(int count)
{
    if (!itemReady() || count == 0)
        return false;
    pause();
    FrameSource *source = m_item->frameSource();
    bool stepped = false;
    for (int i = 0; i < std::abs(count); ++i) {
        const bool ok = count > 0 ? source->stepForward() : source->stepBackward();
        if (!ok)
            break;
        stepped = true;
    }
    if (stepped) {
        m_timeline->seek(source->requestedTime());
        m_lastShown = -1;
    }
    return stepped;
}

void Player::setLoopPlayback(bool loop)
{
    m_timeline->setLoopPlayback(loop);
}

bool Player::loopPlayback() const
{
    return m_timeline->loopPlayback();
}

void Player::resetFrameCounts()
{
    m_presented = 0;
    m_dropped = 0;
}

void Player::setClockForTesting(const PresentationClock *clock)
{
    m_testClock = clock;
    // The timeline reads its old clock once more while switching; the audio
    // output may be that clock, so it goes only afterwards.
    m_timeline->setClock(clock ? clock : m_wallClock.get());
    m_audio.reset();
}

void Player::advance()
{
    if (!itemReady() || !m_timeline->isPlaying())
        return;
    const bool ended = m_timeline->advance();
    requestFrameAt(m_timeline->currentTime());
    if (!ended)
        return;
    if (m_timeline->isPlaying()) {
        m_lastShown = -1;
        // Looped: back at 0 at rate 1.0.
        restartAudio();
        if (m_rate != float(m_timeline->rate())) {
            m_rate = float(m_timeline->rate());
            emit rateChanged(m_rate);
        }
    } else {
        m_timer.stop();
        m_item->frameSource()->setPlaybackMode(false);
        if (m_audio)
            m_audio->stop();
        m_rate = 0.0f;
        emit rateChanged(m_rate);
    }
    emit playedToEnd();
}

void Player::requestFrameAt(const MediaTime &time)
{
    FrameSource *source = m_item ? m_item->frameSource() : nullptr;
    if (!source)
        return;
    int index = source->asset().frameIndex().indexForTime(time);
    if (index < 0)
        return;
    if (index == source->requestedIndex())
        return;
    // Forward while playing: while the last request is unanswered, wait; a
    // new request would interrupt its decoding. Once it is answered, the frame
    // due by then is asked for (frameReady calls back here).
    if (index > source->requestedIndex() && m_timeline->isPlaying() && m_awaitingFrame &&
        m_awaitingSince.elapsed() < kMaxAwaitMs)
        return;
    request(index);
}

void Player::request(int index)
{
    m_awaitingFrame = true;
    m_awaitingSince.start();
    m_item->frameSource()->seekToIndex(index);
}

void Player::frameReady(int index, const MediaTime &time)
{
    // m_lastShown is -1 after a jump (seek, step, loop, pause), so only
    // frames passed over by playing itself count as dropped; the frame that
    // arrives after the end was reached still counts what it skipped.
    const bool counting = m_timeline->isPlaying() || m_lastShown >= 0;
    if (m_lastShown >= 0 && index > m_lastShown + 1)
        m_dropped += index - m_lastShown - 1;
    if (counting)
        ++m_presented;
    m_lastShown = m_timeline->isPlaying() ? index : -1;
    m_awaitingFrame = false;
    emit framePresented(index, time);
    // Ask for what is due now (requests held back while this one decoded).
    requestFrameAt(m_timeline->currentTime());
}

} // namespace movara
