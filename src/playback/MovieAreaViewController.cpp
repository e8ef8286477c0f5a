/*
 * Builds the two-viewer movie area: a drawing toolbox above a splitter that holds the left ("B")
 * and right ("A") player controllers. It routes menu commands, keys, library choices and
 * preference changes to them. Commands for "the active viewer" go through ActiveViewerCommands,
 * which keeps the active set; this controller emits validationStateChanged afterwards so menus
 * refresh. When both viewers show the same video object, the sender-based callbacks copy volume,
 * looping, transforms and clears to the other viewer. Every load in this file goes through
 * loadInto.
 */
#include "MovieAreaViewController.h"

#include "ActiveViewerCommands.h"
#include "DrawingToolSelection.h"
#include "DrawingToolbox.h"
#include "drawing/DrawingTools.h"

#include "KLVDrawnItemStack.h"
#include "PlaybackNotifications.h"
#include "PlaybackTransformRules.h"
#include "SplitConstraints.h"
#include "ViewerLayout.h"
#include "media/MediaFileTypes.h"
#include "platform/AlertPresenter.h"
#include "platform/CommandDispatcher.h"
#include "platform/DefaultsKeys.h"
#include "platform/FileChooser.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSlider>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace movara {

namespace nn = notifications;

namespace {

// A divider handle that keeps the pointer on the same spot of the handle while dragging, collapses
// a viewer when dragged far past a limit, and paints its own gradient and grip.
class KLVSplitViewHandle : public QSplitterHandle
{
public:
    KLVSplitViewHandle(Qt::Orientation o, QSplitter *parent) : QSplitterHandle(o, parent)
    {
        setCursor(Qt::SplitHCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton)
            m_grab = e->position().x();
    }
    void mouseDoubleClickEvent(QMouseEvent *) override {} // no collapse by double click
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        // The proposed position is the handle's left edge in splitter coordinates. It is
        // constrained first and then overridden to collapse. For example, if movieAreaMinimum gave
        // 300 at width 1000, a proposal below 150 collapses the left viewer and one above 850
        // collapses the right.
        const double proposed = mapToParent(e->position()).x() - m_grab;
        const double width = splitter()->width();
        double p = SplitConstraints::constrainMovieAreaPosition(proposed, width,
                                                                KLVSplitView::kDividerThickness);
        // Dragged well past a limit, a viewer collapses.
        if (proposed < SplitConstraints::movieAreaMinimum(width) / 2)
            p = 0;
        else if (proposed > width - SplitConstraints::movieAreaMinimum(width) / 2)
            p = width;
        moveSplitter(int(std::lround(p)));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QPalette pal = palette();
        const bool dark = pal.color(QPalette::Window).lightness() < 128;
        QLinearGradient g(0, 0, width(), 0);
        // A left-to-right gradient, with darker tones when the palette's window colour is dark,
        // meaning lightness below 128.
        g.setColorAt(0, dark ? QColor(58, 58, 60) : QColor(218, 218, 222));
        g.setColorAt(1, dark ? QColor(40, 40, 42) : QColor(190, 190, 196));
        p.fillRect(rect(), g);
        p.setPen(dark ? QColor(20, 20, 20) : QColor(160, 160, 166));
        p.drawLine(0, 0, 0, height());
        p.drawLine(width() - 1, 0, width() - 1, height());
        // Grip: three short ridges in the middle.
        const int cy = height() / 2;
        for (int i = -1; i <= 1; ++i) {
            p.setPen(dark ? QColor(90, 90, 94) : QColor(250, 250, 252));
            // Each ridge is a light line with a dark line just below it, 4 px apart, centred on
            // the handle's middle.
            p.drawLine(3, cy + i * 4, width() - 4, cy + i * 4);
            p.setPen(dark ? QColor(25, 25, 27) : QColor(150, 150, 156));
            p.drawLine(3, cy + i * 4 + 1, width() - 4, cy + i * 4 + 1);
        }
        // The name, written upwards, above the grip.
        p.save();
        QFont f = font();
        f.setPixelSize(9);
        f.setBold(true);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        p.setFont(f);
        p.setPen(dark ? QColor(120, 120, 124) : QColor(130, 130, 136));
        p.translate(width() / 2.0 + 3.5, cy - 24);
        // Rotating by -90 degrees makes the text read from bottom to top, starting 24 px above the
        // grip's centre.
        p.rotate(-90);
        p.drawText(QPointF(0, 0), QStringLiteral("MOVARA"));
        p.restore();
    }

private:
    double m_grab = 0;
};

} // namespace

KLVSplitView::KLVSplitView(QWidget *parent) : QSplitter(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("movieSplitView"));
    // The handle is one divider thick, matching the thickness the constraint and capture-rectangle
    // code assume. Collapsible children let a viewer go to 0, and opaque resize redraws the
    // viewers while dragging.
    setHandleWidth(kDividerThickness);
    setChildrenCollapsible(true);
    setOpaqueResize(true);
}

QSplitterHandle *KLVSplitView::createHandle()
{
    return new KLVSplitViewHandle(orientation(), this);
}

void KLVSplitView::setDividerPosition(int position)
{
    const int total = width() - handleWidth();
    // The position is clamped to 0..(width - handle), and the right side gets the rest. With a 6
    // px handle at width 1000, a request for 2000 gives sizes {994, 0}.
    position = std::clamp(position, 0, std::max(0, total));
    setSizes({position, total - position});
}

int KLVSplitView::dividerPosition() const
{
    const QList<int> s = sizes();
    // Gives 0 while the splitter has no children.
    return s.isEmpty() ? 0 : s.front();
}

MovieAreaViewController::MovieAreaViewController(const AppServices &services, QObject *parent)
    : QObject(parent), m_services(services)
{
    // The view owns the toolbox and splitter through Qt parenting. The splitter gets stretch 1, so
    // it takes every pixel the toolbox does not use.
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("MovieAreaView"));
    auto *column = new QVBoxLayout(m_view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolbox = new DrawingToolbox(m_services.defaults, m_view);
    column->addWidget(m_toolbox);
    m_toolSelection = new DrawingToolSelection(m_toolbox, services, this);
    m_split = new KLVSplitView(m_view);
    column->addWidget(m_split, 1);

    // 1. The two viewers; the left shows "B", the right "A".
    m_left = new KLVMoviePlayerViewController(services, this);
    m_right = new KLVMoviePlayerViewController(services, this);
    m_leftContainer = new QWidget;
    m_leftContainer->setObjectName(QStringLiteral("moviePlayerLeftView"));
    m_rightContainer = new QWidget;
    m_rightContainer->setObjectName(QStringLiteral("moviePlayerRightView"));
    // Both viewers are set up the same way. Activating one remembers it for the keyboard and makes
    // it active, as 1 for the left and 2 for the right.
    for (auto [container, c] :
         {std::pair{m_leftContainer, m_left}, std::pair{m_rightContainer, m_right}}) {
        auto *l = new QVBoxLayout(container);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(c->view());
        container->setMinimumWidth(0);
        m_split->addWidget(container);
        c->setDelegate(this);
        connect(c, &KLVMoviePlayerViewController::activated, this, [this, ctl = c] {
            m_lastPressed = ctl;
            setActivePlayer(ctl == m_left ? 1 : 2);
        });
    }
    m_activeCommands = new ActiveViewerCommands(m_left, m_right, this);
    connect(m_activeCommands, &ActiveViewerCommands::activeSetChanged, this,
            &MovieAreaViewController::validationStateChanged);
    m_left->movieView()->setHintLetter(tr("B"));
    m_right->movieView()->setHintLetter(tr("A"));
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 1);

    // 2. Divider in the middle unless a position was remembered.
    m_split->setSizes({1, 1});
    m_split->installEventFilter(this);
    connect(m_split, &QSplitter::splitterMoved, this, [this] { splitViewLayoutDidChange(); });

    // 3. Black and white from the preference.
    if (m_services.defaults.boolForKey(defaults::kShowVideosInBlackAndWhite))
        toggleBlackAndWhiteMode();

    // 4. Custom colour hidden; toolbox off until a movie loads; observers.
    m_toolbox->setHideCustomColorButton(true);
    enableToolboxItems(false);
    NotificationCenter &centre = m_services.center;
    centre.addObserver(this, nn::kMovieDidLoadIntoPlayer,
                       [this](const Notification &) { enableToolboxItems(true); });
    centre.addObserver(this, nn::kLibraryViewCtrlLeftPressed,
                       [this](const Notification &n) { loadLibraryChoice(m_left, n); });
    centre.addObserver(this, nn::kLibraryViewCtrlRightPressed,
                       [this](const Notification &n) { loadLibraryChoice(m_right, n); });
    // A drop can replace the video in either viewer, so both refresh their markers.
    centre.addObserver(this, nn::kMovieViewDidLoadMovieFromDrag, [this](const Notification &) {
        m_left->updateVideoMarkers();
        m_right->updateVideoMarkers();
        emit validationStateChanged();
    });

    // The Preferences dialog changed a viewer setting: show it at once.
    centre.addObserver(this, QStringLiteral("PreferencesDidChangeNotification"),
                       [this](const Notification &n) {
                           const QString key = n.userInfo.value(QStringLiteral("Key")).toString();
                           const UserDefaults &d = m_services.defaults;
                           if (key == defaults::kShowTempoOnVideos) {
                               m_left->updateTempoDisplay();
                               m_right->updateTempoDisplay();
                           } else if (key == defaults::kShowTimecodesOnVideos) {
                               m_left->displayTimecode();
                               m_right->displayTimecode();
                           } else if (key == defaults::kShowVideosInBlackAndWhite &&
                                      d.boolForKey(key) != blackAndWhiteModeIsEnabled()) {
                               m_left->movieView()->setBlackAndWhiteModeEnabled(d.boolForKey(key));
                               m_right->movieView()->setBlackAndWhiteModeEnabled(d.boolForKey(key));
                           }
                           emit validationStateChanged();
                       });

    // Keyboard: the viewer pressed last. Each key acts only when its command
    // is enabled.
    qApp->installEventFilter(this);
    // Space, Left and Right stand aside while a text field or the library
    // tree has the focus; the menus show it.
    connect(qApp, &QApplication::focusChanged, this,
            &MovieAreaViewController::validationStateChanged);
    registerCommands();
    m_services.commands.bindViewerKeys(m_view);
}

MovieAreaViewController::~MovieAreaViewController()
{
    // The filter and observers are removed first, so no event or notification reaches a
    // half-destroyed object. The controllers go next, then the view, which takes the containers
    // and the splitter with it.
    qApp->removeEventFilter(this);
    m_services.center.removeObserver(this);
    // The controllers delete their own views; the containers go with ours.
    delete m_left;
    delete m_right;
    m_left = m_right = nullptr;
    delete m_view;
}

void MovieAreaViewController::setDrawnItemStack(KLVDrawnItemStack *stack)
{
    m_stack = stack;
    m_left->movieView()->setDrawnItemStack(stack);
    m_right->movieView()->setDrawnItemStack(stack);
}

namespace {

bool isShown(const KLVMoviePlayerViewController *c)
{
    // A viewer counts as shown only if its controller does not hide the view and the view's
    // container is not hidden.
    return !c->isViewHidden() && c->view()->parentWidget() &&
           !c->view()->parentWidget()->isHidden();
}

} // namespace

bool MovieAreaViewController::removeShapeNamedFromShownViewers(const QString &name)
{
    for (KLVMoviePlayerViewController *c : {m_left, m_right}) {
        // Stops at the first shown viewer that held a shape with that name, so at most one viewer
        // loses a shape per call.
        if (isShown(c) && c->movieView()->drawingCanvas().removeShapeNamed(name)) {
            c->movieView()->update();
            return true;
        }
    }
    return false;
}

QStringList MovieAreaViewController::removeAllShapesFromShownViewers()
{
    QStringList names;
    // Joins what each shown viewer's removeAllShapes returns, left first, asking it to keep stack
    // names.
    for (KLVMoviePlayerViewController *c : {m_left, m_right})
        if (isShown(c))
            names += c->movieView()->removeAllShapes(KLVMovieView::StackNames::Keep);
    return names;
}

bool MovieAreaViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Shift pressed or released anywhere in the window turns the rotate
    // buttons' arrows.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Shift && m_view &&
        watched == m_view->window()->windowHandle()) {
        // Only events aimed at the window's handle are counted, so a key event that passes through
        // several objects is acted on once.
        const bool pressed = event->type() == QEvent::KeyPress;
        flagsChanged(pressed ? Qt::KeyboardModifiers(Qt::ShiftModifier) : Qt::NoModifier);
    }
    if (watched == m_split) {
        if (event->type() == QEvent::Resize) {
            // The layout-changed notification is deferred to the next pass of the event loop,
            // after the splitter has placed its children.
            m_bodyDividerPosition = m_split->dividerPosition();
            QTimer::singleShot(0, this, [this] { splitViewLayoutDidChange(); });
        } else if (event->type() == QEvent::Show) {
            // First showing: the divider goes to the middle.
            const int w = m_split->width();
            // The divider is placed at the middle of the width left after the handle. For example,
            // at width 1006 with a 6 px divider it goes to 500.
            m_split->setDividerPosition(int((w - KLVSplitView::kDividerThickness) * 0.5));
        }
    }
    // Always defers to the base class, so no event is consumed here.
    return QObject::eventFilter(watched, event);
}

void MovieAreaViewController::presentAlertForUnplayableVideo(const QString &title)
{
    const QString message = tr("Cannot Play \"%1\"").arg(title);
    const QString info = tr("Movara does not support this video format.");
    m_services.alerts.runModal({Alert::Warning, message, info, {tr("OK")}});
}

int MovieAreaViewController::loadInto(KLVMoviePlayerViewController *c, const VideoRef &video,
                                      const QUrl &url, double seekProgress, bool clearStack)
{
    const int r = c->movieView()->loadMovieAtURL(url, clearStack);
    // A non-zero result from loadMovieAtURL is returned as it is, and nothing else about the
    // viewer changes. loadLibraryChoice treats 1 as an unplayable file.
    if (r != 0)
        return r;
    c->setVideoMO(video);
    c->displayTimecode();
    if (ViewerPlayer *p = c->movieView()->player())
        p->setVolume(video ? float(video->playbackVolume()) : 1.0f);
    c->updateVideoMarkers();
    // The seek waits until the player is ready, up to a deadline two seconds from now.
    c->movePlayheadWhenReady(QDateTime::currentDateTimeUtc().addMSecs(2000), seekProgress);
    emit validationStateChanged();
    return 0;
}

int MovieAreaViewController::loadIntoLeftPlayerMovie(const VideoRef &video, const QUrl &url,
                                                     double seekProgress, bool clearStack)
{
    return loadInto(m_left, video, url, seekProgress, clearStack);
}

int MovieAreaViewController::loadIntoRightPlayerMovie(const VideoRef &video, const QUrl &url,
                                                      double seekProgress, bool clearStack)
{
    return loadInto(m_right, video, url, seekProgress, clearStack);
}

void MovieAreaViewController::loadLibraryChoice(KLVMoviePlayerViewController *c,
                                                const Notification &n)
{
    auto *video =
        qobject_cast<KLVCDVideo *>(n.userInfo.value(nn::kVideoManagedObjectKey).value<QObject *>());
    const QString path = n.userInfo.value(nn::kMovieFileNameKey).toString();
    // Only result 1 raises the alert; any other failure passes silently.
    if (loadInto(c, VideoRef::borrowed(video), QUrl::fromLocalFile(path), 0.0, true) == 1)
        presentAlertForUnplayableVideo(video ? video->title() : QFileInfo(path).fileName());
}

int MovieAreaViewController::openFilesFromCommandLine(const QStringList &paths)
{
    // The same command line handed over twice (by the window and by the
    // launch sequence) loads once.
    if (!paths.isEmpty() && paths == m_lastCommandLine)
        return 0;
    // The first path goes to the left viewer and the second to the right; any further paths are
    // ignored. The return value counts successful loads. An empty list is remembered too, so a
    // later empty list loads nothing again.
    m_lastCommandLine = paths;
    int loaded = 0;
    const QList<KLVMoviePlayerViewController *> targets{m_left, m_right};
    for (int i = 0; i < paths.size() && i < targets.size(); ++i) {
        if (paths[i].isEmpty())
            continue; // that viewer keeps what it shows
        const QString path = QFileInfo(paths[i]).absoluteFilePath();
        // Each file gets a detached video titled with its base name, so a command-line file stays
        // outside the library.
        auto video = KLVCDVideo::createDetached(path);
        video->setTitle(QFileInfo(path).completeBaseName());
        const VideoRef ref = VideoRef::owned(std::move(video));
        if (loadInto(targets[i], ref, QUrl::fromLocalFile(path), 0.0, true) == 0)
            ++loaded;
        else
            presentAlertForUnplayableVideo(QFileInfo(path).fileName());
    }
    return loaded;
}

void MovieAreaViewController::setActivePlayer(int n)
{
    m_activeCommands->setActivePlayer(n);
}

int MovieAreaViewController::activePlayer() const
{
    return m_activeCommands->activeSet().activePlayer();
}

int MovieAreaViewController::preLockPlayer() const
{
    return m_activeCommands->activeSet().preLockPlayer();
}

void MovieAreaViewController::toggleActivePlayer()
{
    m_activeCommands->toggleActivePlayer();
}

void MovieAreaViewController::makeBothPlayersActive()
{
    m_activeCommands->makeBothPlayersActive();
}

void MovieAreaViewController::addOrRemoveVideoMarker(int n)
{
    m_activeCommands->addOrRemoveVideoMarker(n);
    emit validationStateChanged();
}

void MovieAreaViewController::clearAllVideoMarkers()
{
    m_activeCommands->clearAllVideoMarkers();
    emit validationStateChanged();
}

void MovieAreaViewController::goToNextVideoMarker()
{
    m_activeCommands->goToNextVideoMarker();
    emit validationStateChanged();
}

void MovieAreaViewController::goToPreviousVideoMarker()
{
    m_activeCommands->goToPreviousVideoMarker();
    emit validationStateChanged();
}

bool MovieAreaViewController::eitherVideoPlayerHasMarkerAtCurrentTimeWithPosition(int n) const
{
    return m_activeCommands->eitherVideoPlayerHasMarkerAtCurrentTimeWithPosition(n);
}

UIValidation MovieAreaViewController::validateVideoMarkerMenuItem(int n) const
{
    return m_activeCommands->validateVideoMarkerMenuItem(n);
}

void MovieAreaViewController::updateMarkerDisplay()
{
    m_left->updateVideoMarkers();
}

KLVMoviePlayerViewController *MovieAreaViewController::keyboardViewer() const
{
    // The viewer pressed last wins. Otherwise the right viewer is used only when the left is empty
    // and the right has content, and in every other case the left.
    if (m_lastPressed)
        return m_lastPressed;
    if (!m_left->movieView()->hasContent() && m_right->movieView()->hasContent())
        return m_right;
    return m_left;
}

void MovieAreaViewController::stepBackwardsInActivePlayer()
{
    m_activeCommands->stepBackwardsInActivePlayer();
    emit validationStateChanged();
}

void MovieAreaViewController::stepForwardsInActivePlayer()
{
    m_activeCommands->stepForwardsInActivePlayer();
    emit validationStateChanged();
}

void MovieAreaViewController::playPauseActivePlayer()
{
    m_activeCommands->playPauseActivePlayer();
    emit validationStateChanged();
}

bool MovieAreaViewController::blackAndWhiteModeIsEnabled() const
{
    return m_left->movieView()->blackAndWhiteModeIsEnabled();
}

void MovieAreaViewController::toggleBlackAndWhiteMode()
{
    const bool on = !blackAndWhiteModeIsEnabled();
    // The preference is written and synced before the views change, so the preference observer
    // later finds them already matching.
    m_services.defaults.setValue(defaults::kShowVideosInBlackAndWhite, on);
    m_services.defaults.synchronize();
    m_left->movieView()->setBlackAndWhiteModeEnabled(on);
    m_right->movieView()->setBlackAndWhiteModeEnabled(on);
    emit validationStateChanged();
}

void MovieAreaViewController::flipLeftVideo()
{
    m_left->flipMovie();
    // Reports the left side's flip state, which is false when there is no video.
    emit flipMenuStateChanged(true, m_left->videoMO() &&
                                        PlaybackTransformRules::isFlipped(
                                            {m_left->videoMO()->playbackFlippedHorizontally(),
                                             m_left->videoMO()->playbackFlippedVertically()}));
}

void MovieAreaViewController::flipRightVideo()
{
    m_right->flipMovie();
    emit flipMenuStateChanged(false, m_right->videoMO() &&
                                         PlaybackTransformRules::isFlipped(
                                             {m_right->videoMO()->playbackFlippedHorizontally(),
                                              m_right->videoMO()->playbackFlippedVertically()}));
}

void MovieAreaViewController::showTimecodes()
{
    UserDefaults &d = m_services.defaults;
    d.setValue(defaults::kShowTimecodesOnVideos, !d.boolForKey(defaults::kShowTimecodesOnVideos));
    d.synchronize();
    m_left->displayTimecode();
    m_right->displayTimecode();
    emit validationStateChanged();
}

void MovieAreaViewController::showTempo()
{
    UserDefaults &d = m_services.defaults;
    d.setValue(defaults::kShowTempoOnVideos, !d.boolForKey(defaults::kShowTempoOnVideos));
    d.synchronize();
    m_left->updateTempoDisplay();
    m_right->updateTempoDisplay();
    emit validationStateChanged();
}

void MovieAreaViewController::flagsChanged(Qt::KeyboardModifiers modifiers)
{
    m_left->processModifierEvent(modifiers);
    m_right->processModifierEvent(modifiers);
}

void MovieAreaViewController::enableToolboxItems(bool enabled)
{
    m_toolboxEnabled = enabled;
    m_toolbox->enableToolboxItems(enabled);
}

KLVMoviePlayerViewController *MovieAreaViewController::sameVideoPeer(const Notification &n) const
{
    // A peer exists only when both viewers show the same non-null video object and the
    // notification came from one of them.
    if (!m_left->videoMO() || m_left->videoMO() != m_right->videoMO())
        return nullptr;
    QObject *sender = n.object.value<QObject *>();
    if (sender == m_left)
        return m_right;
    if (sender == m_right)
        return m_left;
    return nullptr;
}

void MovieAreaViewController::moviePlayerViewControllerDidChangeVolumeSettings(
    const Notification &n)
{
    KLVMoviePlayerViewController *other = sameVideoPeer(n);
    if (!other)
        return;
    auto *sender = qobject_cast<KLVMoviePlayerViewController *>(n.object.value<QObject *>());
    ViewerPlayer *sp = sender->movieView()->player();
    // Uses the sender's player volume if it has a player, else the video's stored volume.
    const float volume = sp ? sp->volume() : float(sender->videoMO()->playbackVolume());
    if (ViewerPlayer *op = other->movieView()->player())
        op->setVolume(volume);
    // Blocking the slider's signals stops the peer from announcing the change and bouncing it
    // back. A volume of 0.75 sets the slider to 75.
    const QSignalBlocker block(other->volumeSlider());
    other->volumeSlider()->setValue(int(std::lround(volume * 100)));
}

void MovieAreaViewController::moviePlayerViewControllerDidChangeLoopingSettings(
    const Notification &n)
{
    KLVMoviePlayerViewController *other = sameVideoPeer(n);
    if (!other)
        return;
    auto *sender = qobject_cast<KLVMoviePlayerViewController *>(n.object.value<QObject *>());
    other->videoMO()->setPlaybackLoops(sender->videoMO()->playbackLoops());
    ViewerPlayer *sp = sender->movieView()->player();
    if (ViewerPlayer *op = other->movieView()->player())
        op->setLoopPlayback(sp ? sp->loopPlayback() : sender->videoMO()->playbackLoops());
    other->updateLoopButtonToCurrentLoopState();
}

void MovieAreaViewController::moviePlayerViewControllerDidChangeTransformSettings(
    const Notification &n)
{
    KLVMoviePlayerViewController *other = sameVideoPeer(n);
    if (!other)
        return;
    auto *sender = qobject_cast<KLVMoviePlayerViewController *>(n.object.value<QObject *>());
    // The peer takes the sender's video again and redraws with its transforms, so both show the
    // same flip or rotation.
    other->setVideoMO(sender->videoMO());
    other->updateVideoDisplayWithCurrentTransformsAndUpdateDrawings(true);
    KLVCDVideo *v = other->videoMO().get();
    emit flipMenuStateChanged(
        other == m_left, v && (v->playbackFlippedHorizontally() || v->playbackFlippedVertically()));
}

void MovieAreaViewController::moviePlayerViewControllerDidClearDrawings(const Notification &n)
{
    if (KLVMoviePlayerViewController *other = sameVideoPeer(n))
        other->clearDrawings();
}

void MovieAreaViewController::moviePlayerViewControllerDidLoadVideo(const Notification &n)
{
    auto *sender = qobject_cast<KLVMoviePlayerViewController *>(n.object.value<QObject *>());
    if (!sender)
        return;
    // Each load updates the flip menu for its own side, and it shows unflipped when there is no
    // video.
    KLVCDVideo *v = sender->videoMO().get();
    emit flipMenuStateChanged(sender == m_left, v && (v->playbackFlippedHorizontally() ||
                                                      v->playbackFlippedVertically()));
    emit validationStateChanged();
}

void MovieAreaViewController::clone(KLVMoviePlayerViewController *from,
                                    KLVMoviePlayerViewController *to)
{
    KLVMovieView *src = from->movieView();
    // Nothing happens when the source is empty. A failed load stops before zoom, scroll and shapes
    // are copied.
    if (!src->hasContent())
        return;
    const double progress = src->player() ? src->player()->progress() : 0.0;
    if (loadInto(to, from->videoMO(), src->movieURL(), progress, true) != 0)
        return;
    to->setZoomLevelIndex(src->zoomLevelIndex(), true);
    to->setScrollOffset(src->scrollOffset(), true);
    // The copies are new drawings of their own: each takes a fresh name.
    for (auto &shape : src->drawingCanvas().copyShapes()) {
        // Without a stack, copied shapes get an empty name.
        shape->setName(m_stack ? m_stack->getLayerNameAndAddLayerToStack() : QString());
        to->movieView()->drawingCanvas().addShape(std::move(shape));
    }
    to->movieView()->update();
}

void MovieAreaViewController::cloneAtoB()
{
    clone(m_right, m_left);
}

void MovieAreaViewController::cloneBtoA()
{
    clone(m_left, m_right);
}

void MovieAreaViewController::swapVideoPanes()
{
    struct Recorded
    {
        int zoom = 1;
        QPointF scroll;
        bool content = false;
        double progress = 0;
        std::vector<std::unique_ptr<KLVShapeLayer>> shapes;
        QUrl url;
        VideoRef video;
    };
    // Both viewers are recorded before either is changed, because loading one side overwrites what
    // the other would need.
    auto record = [](KLVMoviePlayerViewController *c) {
        Recorded r;
        KLVMovieView *v = c->movieView();
        r.zoom = v->zoomLevelIndex();
        r.scroll = v->scrollOffset();
        r.content = v->hasContent();
        if (r.content) {
            r.progress = v->player() ? v->player()->progress() : 0.0;
            r.shapes = v->drawingCanvas().copyShapes();
            r.url = v->movieURL();
            r.video = c->videoMO();
        }
        return r;
    };
    Recorded left = record(m_left);
    Recorded right = record(m_right);
    auto apply = [this](KLVMoviePlayerViewController *c, Recorded &r) {
        KLVMovieView *v = c->movieView();
        if (r.content) {
            // clearStack is false, so the stack keeps its layers. The moved shapes keep their
            // names, unlike in clone.
            if (loadInto(c, r.video, r.url, r.progress, false) != 0)
                return;
            for (auto &shape : r.shapes)
                v->drawingCanvas().addShape(std::move(shape));
            c->setZoomLevelIndex(r.zoom, true);
            c->setScrollOffset(r.scroll, true);
        } else {
            // An empty side clears its viewer and video, and resets that side's flip menu.
            v->clearMovie();
            c->setVideoMO(VideoRef());
            emit flipMenuStateChanged(c == m_left, false);
        }
    };
    apply(m_right, left);
    apply(m_left, right);
    emit validationStateChanged();
}

bool MovieAreaViewController::focusKeepsPlainKeys() const
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    // Text fields, spin boxes, item views and the outline callback all claim plain keys such as
    // Space and the arrows.
    return qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QTextEdit *>(focus) ||
           qobject_cast<const QPlainTextEdit *>(focus) ||
           qobject_cast<const QAbstractSpinBox *>(focus) ||
           qobject_cast<const QAbstractItemView *>(focus) ||
           (m_outlineHasFocus && m_outlineHasFocus());
}

void MovieAreaViewController::zoomActiveViewers(int steps)
{
    // Only active viewers with content are zoomed, each by its own current index plus steps.
    for (KLVMoviePlayerViewController *c : m_activeCommands->playbackTargets())
        if (c->movieView()->hasContent())
            c->setZoomLevelIndex(c->movieView()->zoomLevelIndex() + steps, false);
    emit validationStateChanged();
}

void MovieAreaViewController::setActiveViewersZoomLevel(int index)
{
    for (KLVMoviePlayerViewController *c : m_activeCommands->playbackTargets())
        if (c->movieView()->hasContent())
            c->setZoomLevelIndex(index, false);
    emit validationStateChanged();
}

void MovieAreaViewController::openVideo()
{
    // Opens into the right viewer only when the right is active and the set is assigned; otherwise
    // into the left.
    openVideoInto(activePlayer() == ActivePlayerSet::kRight &&
                          m_activeCommands->activeSet().isAssigned()
                      ? m_right
                      : m_left);
}

void MovieAreaViewController::openVideoInOtherViewer()
{
    openVideoInto(activePlayer() == ActivePlayerSet::kRight &&
                          m_activeCommands->activeSet().isAssigned()
                      ? m_left
                      : m_right);
}

void MovieAreaViewController::openVideoInto(KLVMoviePlayerViewController *c)
{
    const QString path = m_services.files.chooseFileToOpen(
        m_view ? m_view->window() : nullptr,
        c == m_left ? tr("Open Video in Viewer B") : tr("Open Video in Viewer A"),
        MediaFileTypes::acceptedAudioVisualTypes() + MediaFileTypes::acceptedImageTypes());
    // An empty path means the chooser was cancelled.
    if (path.isEmpty())
        return;
    // As a file dropped on the viewer: a video of its own, outside the library.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    auto video = KLVCDVideo::createDetached(absolute);
    video->setTitle(QFileInfo(absolute).completeBaseName());
    if (loadInto(c, VideoRef::owned(std::move(video)), QUrl::fromLocalFile(absolute), 0.0, true) !=
        0)
        presentAlertForUnplayableVideo(QFileInfo(absolute).fileName());
    emit validationStateChanged();
}

bool MovieAreaViewController::activeContentIsImage() const
{
    const KLVMovieView *lv = m_left->movieView();
    const KLVMovieView *rv = m_right->movieView();
    // 1 is the left viewer and 2 the right. Any other value reads as true if either viewer shows
    // an image.
    switch (activePlayer()) {
    case 1:
        return lv->contentIsImage();
    case 2:
        return rv->contentIsImage();
    default:
        return lv->contentIsImage() || rv->contentIsImage();
    }
}

void MovieAreaViewController::registerCommands()
{
    using C = CommandId;
    CommandDispatcher &d = m_services.commands;
    // Builds an enabled-only validation with no checked state.
    const auto on = [](bool enabled) { return UIValidation{enabled, {}, {}}; };
    const auto leftContent = [this] { return m_left->movieView()->hasContent(); };
    const auto rightContent = [this] { return m_right->movieView()->hasContent(); };
    const auto anyContent = [=] { return leftContent() || rightContent(); };
    const auto canStep = [=, this] {
        // Play and step need content, a non-image active viewer, and no text field or tree holding
        // the keys.
        return anyContent() && !activeContentIsImage() && !focusKeepsPlainKeys();
    };
    // True when any active viewer with content has a zoom index within from..to. zoomIn uses
    // 0..last-1 and zoomOut uses 1..last, so the edges disable them.
    const auto zoomable = [=, this](int from, int to) {
        for (KLVMoviePlayerViewController *c : m_activeCommands->playbackTargets()) {
            const int index = c->movieView()->zoomLevelIndex();
            if (c->movieView()->hasContent() && index >= from && index <= to)
                return true;
        }
        return false;
    };
    const int lastZoom = int(ViewerLayout::kZoomLevels.size()) - 1;
    const auto flipped = [](const KLVMoviePlayerViewController *c) {
        const auto v = c->videoMO();
        return v && PlaybackTransformRules::isFlipped(
                        {v->playbackFlippedHorizontally(), v->playbackFlippedVertically()});
    };
    // Commands that take no tag and run one member function.
    const auto add = [&](C id, void (MovieAreaViewController::*run)(),
                         std::function<UIValidation()> validate) {
        // The dispatcher's int tag is ignored for these commands.
        d.add(
            id, this, [this, run](int) { (this->*run)(); }, [validate](int) { return validate(); });
    };
    const auto viewerSwitch = [=, this](UIValidation v) {
        const bool outline = m_outlineHasFocus && m_outlineHasFocus();
        // The incoming enabled flag is replaced: switching needs both viewers to show non-image
        // content while the outline does not have the focus.
        v.enabled = leftContent() && rightContent() && !m_left->movieView()->contentIsImage() &&
                    !m_right->movieView()->contentIsImage() && !outline;
        return v;
    };

    add(C::swapVideoPanes, &MovieAreaViewController::swapVideoPanes,
        [=] { return on(anyContent()); });
    add(C::cloneBtoA, &MovieAreaViewController::cloneBtoA, [=] { return on(leftContent()); });
    add(C::cloneAtoB, &MovieAreaViewController::cloneAtoB, [=] { return on(rightContent()); });
    add(C::flipLeftVideo, &MovieAreaViewController::flipLeftVideo, [=, this] {
        return UIValidation{leftContent(), flipped(m_left), {}};
    });
    add(C::flipRightVideo, &MovieAreaViewController::flipRightVideo, [=, this] {
        return UIValidation{rightContent(), flipped(m_right), {}};
    });
    add(C::toggleBlackAndWhiteMode, &MovieAreaViewController::toggleBlackAndWhiteMode, [this] {
        return UIValidation{true, blackAndWhiteModeIsEnabled(), {}};
    });
    add(C::showTimecodes, &MovieAreaViewController::showTimecodes, [this] {
        return UIValidation{
            true, m_services.defaults.boolForKey(defaults::kShowTimecodesOnVideos), {}};
    });
    add(C::showTempo, &MovieAreaViewController::showTempo, [this] {
        return UIValidation{true, m_services.defaults.boolForKey(defaults::kShowTempoOnVideos), {}};
    });
    add(C::playPauseActivePlayer, &MovieAreaViewController::playPauseActivePlayer, [=, this] {
        UIValidation v = m_activeCommands->playPauseValidation();
        v.enabled = canStep();
        return v;
    });
    add(C::stepForwardsInActivePlayer, &MovieAreaViewController::stepForwardsInActivePlayer,
        [=] { return on(canStep()); });
    add(C::stepBackwardsInActivePlayer, &MovieAreaViewController::stepBackwardsInActivePlayer,
        [=] { return on(canStep()); });
    // The menu names the command; which viewer it goes to shows by the highlight.
    add(C::toggleActivePlayer, &MovieAreaViewController::toggleActivePlayer, [=] {
        return viewerSwitch(UIValidation{true, {}, {}});
    });
    add(C::openVideo, &MovieAreaViewController::openVideo, [=] { return on(true); });
    add(C::openVideoInOtherViewer, &MovieAreaViewController::openVideoInOtherViewer,
        [=] { return on(true); });
    d.add(
        C::zoomIn, this, [this](int) { zoomActiveViewers(1); },
        [=](int) { return on(zoomable(0, lastZoom - 1)); });
    d.add(
        C::zoomOut, this, [this](int) { zoomActiveViewers(-1); },
        [=](int) { return on(zoomable(1, lastZoom)); });
    d.add(
        C::zoomToFit, this, [this](int) { setActiveViewersZoomLevel(0); },
        [=](int) { return on(zoomable(0, lastZoom)); });
    d.add(
        C::zoomToFillHeight, this, [this](int) { setActiveViewersZoomLevel(1); },
        [=](int) { return on(zoomable(0, lastZoom)); });
    add(C::makeBothPlayersActive, &MovieAreaViewController::makeBothPlayersActive,
        [=, this] { return viewerSwitch(m_activeCommands->syncValidation()); });
    add(C::clearAllVideoMarkers, &MovieAreaViewController::clearAllVideoMarkers,
        [=, this] { return on(m_activeCommands->activeViewersHaveMarkers()); });
    add(C::goToNextVideoMarker, &MovieAreaViewController::goToNextVideoMarker,
        [=, this] { return on(m_activeCommands->activeViewersHaveMarkerAfterPlayhead()); });
    add(C::goToPreviousVideoMarker, &MovieAreaViewController::goToPreviousVideoMarker,
        [=, this] { return on(m_activeCommands->activeViewersHaveMarkerBeforePlayhead()); });
    d.add(
        C::addOrRemoveVideoMarker, this,
        [this](int n) {
            // The tag is the marker number. Zero or a negative number does nothing and validates
            // as a default UIValidation.
            if (n > 0)
                addOrRemoveVideoMarker(n);
        },
        [this](int n) { return n > 0 ? validateVideoMarkerMenuItem(n) : UIValidation{}; });

    // The Tools menu's items by identifier; the toolbox shares the choice.
    namespace dt = drawingtools;
    const auto toolValidation = [=](int) { return on(anyContent()); };
    // Menu identifiers are turned into toolbox tags, so the menu and the toolbox share one choice
    // through m_toolSelection.
    d.add(
        C::setDrawingTool, this,
        [this](int id) { m_toolSelection->setDrawingToolFromTag(dt::tagForToolId(id)); },
        toolValidation);
    d.add(
        C::setLineThickness, this,
        [this](int id) { m_toolSelection->setLineThicknessFromTag(dt::tagForThicknessId(id)); },
        toolValidation);
    d.add(
        C::setLineColor, this,
        [this](int id) { m_toolSelection->setLineColorFromTag(dt::tagForColorId(id)); },
        toolValidation);
}

QRect MovieAreaViewController::rectOfRecordingArea() const
{
    QWidget *win = m_view->window();
    const QWidget *lv = m_left->movieView();
    const QWidget *rv = m_right->movieView();
    const QPoint lo = lv->mapTo(win, QPoint(0, 0));
    const QPoint ro = rv->mapTo(win, QPoint(0, 0));
    const int t = KLVSplitView::kDividerThickness;
    const QList<int> sizes = m_split->sizes();
    // With the left viewer collapsed, the right view is widened leftwards by the divider. With the
    // right collapsed, the left view gains the divider on its right.
    if (!sizes.isEmpty() && sizes[0] == 0)
        return QRect(ro.x() - t, ro.y(), rv->width() + t, rv->height());
    if (sizes.size() > 1 && sizes[1] == 0)
        return QRect(lo.x(), lo.y(), lv->width() + t, lv->height());
    // Otherwise the area runs from the left view's left edge to the right view's right edge, as
    // high as the left view.
    return QRect(lo.x(), lo.y(), ro.x() - lo.x() + rv->width(), lv->height());
}

QRect MovieAreaViewController::rectToCaptureInScreen() const
{
    // Qt's global coordinates already have a top-left origin.
    QWidget *win = m_view->window();
    const QRect area = rectOfRecordingArea();
    // Only the origin is mapped; the size stays the same.
    return QRect(win->mapToGlobal(area.topLeft()), area.size());
}

void MovieAreaViewController::splitViewLayoutDidChange()
{
    // May run from a deferred timer, so it checks that the view still exists.
    if (!m_view)
        return;
    m_services.center.post(nn::kSplitViewDidResize, {},
                           {{nn::kSplitViewLeftAreaKey, rectToCaptureInScreen()}});
}

} // namespace movara
