// The movie view's drawing side: the shared tool, colour and thickness it
// follows, its cursor, and the mouse gestures that draw shapes on its canvas
// or, with the hand tool, pan a zoomed picture.

#include "KLVDrawnItemStack.h"
#include "KLVMovieView.h"
#include "PlaybackNotifications.h"
#include "drawing/CanvasMapping.h"
#include "drawing/DrawingSettings.h"
#include "drawing/DrawingTools.h"
#include "drawing/KLVGeometry.h"
#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"
#include "store/KLVCDVideo.h"

#include <QMouseEvent>

namespace movara {

namespace nn = notifications;
namespace dt = drawingtools;

namespace {

// These two values are the arguments handed to DrawingSettings::lineThickness and
// DrawingSettings::lineColor in observeDrawingSettings, and nothing else in this file reads them.
constexpr int kMediumThickness = 2;
constexpr int kRedColor = 2;

// Turns Qt's modifier flags into a GestureModifiers in the order Shift, Alt, Control. Every press,
// move and release passes the event's modifiers through here, so a gesture sees the keys as they
// are at that moment and not as they were when it began.
GestureModifiers gestureModifiers(Qt::KeyboardModifiers m)
{
    return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::AltModifier),
            m.testFlag(Qt::ControlModifier)};
}

} // namespace

// Applies the stored thickness and colour first. It then reapplies m_activeTool so the cursor
// matches that tool. Only after that does it subscribe to the three change notifications, and from
// then on each posting replaces one setting. The observers are registered under this view as their
// owner.
void KLVMovieView::observeDrawingSettings()
{
    // Until the application announces the stored choice, draw in medium red
    // so that a shape is never invisible.
    const DrawingSettings settings = DrawingSettings::load();
    m_drawingLineThickness = settings.lineThickness(kMediumThickness);
    applyLineColor(settings.lineColor(kRedColor));
    // setActiveTool also emits activeToolChanged, so anything listening learns the starting tool
    // here as well as on later changes.
    setActiveTool(m_activeTool);

    NotificationCenter &centre = m_services.center;
    centre.addObserver(this, dt::kDrawingToolChanged,
                       [this](const Notification &n) { changeDrawingTool(n); });
    centre.addObserver(this, dt::kLineColorChanged,
                       [this](const Notification &n) { changeLineColor(n); });
    centre.addObserver(this, dt::kLineThicknessChanged,
                       [this](const Notification &n) { changeLineThickness(n); });
}

void KLVMovieView::changeDrawingTool(const Notification &n)
{
    // A tool name that activeToolForName does not recognise gives a negative value, and the
    // current tool stays as it is.
    const int tool = dt::activeToolForName(n.userInfo.value(dt::kToolIdentifierKey).toString());
    if (tool >= 0)
        setActiveTool(tool);
}

void KLVMovieView::setActiveTool(int tool)
{
    // A value outside 0..kToolCount-1 leaves the tool and the cursor unchanged and emits nothing.
    // Hand shows a closed hand during a pan and an open hand otherwise. Scribble shows an arrow,
    // and every other tool shows a crosshair.
    if (tool < 0 || tool >= dt::kToolCount)
        return;
    m_activeTool = tool;
    switch (static_cast<DrawingTool>(tool)) {
    case DrawingTool::Hand:
        setCursor(m_dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
        break;
    case DrawingTool::Scribble:
        setCursor(Qt::ArrowCursor);
        break;
    default:
        setCursor(Qt::CrossCursor);
        break;
    }
    emit activeToolChanged(tool);
}

void KLVMovieView::changeLineColor(const Notification &n)
{
    // If the colour ID is not a number, the notification is ignored. A valid ID is resolved
    // through DrawingSettings against the user defaults, and the result still has to pass
    // applyLineColor's validity check.
    bool ok = false;
    const qint64 id = n.userInfo.value(dt::kLineColorIDKey).toLongLong(&ok);
    if (!ok)
        return;
    applyLineColor(DrawingSettings::load().drawingColor(id, m_services.defaults));
}

void KLVMovieView::applyLineColor(const QColor &color)
{
    // An invalid colour leaves both the line colour and the shadow colour as they were. The shadow
    // is recomputed from the new line colour and the kShadowTriggerValue default each time, so the
    // two always change together, both kept in RGB form.
    if (!color.isValid())
        return;
    m_drawingLineColor = color.toRgb();
    m_shadowColor =
        KLVGeometry::contrastingShadowColor(
            m_drawingLineColor, m_services.defaults.doubleForKey(defaults::kShadowTriggerValue))
            .toRgb();
}

void KLVMovieView::changeLineThickness(const Notification &n)
{
    // A thickness that is not a number is ignored. Any number is accepted as it is, with no range
    // check here.
    bool ok = false;
    const double width = n.userInfo.value(dt::kLineThicknessKey).toDouble(&ok);
    if (ok)
        m_drawingLineThickness = width;
}

QPointF KLVMovieView::canvasPointForViewPoint(const QPointF &v) const
{
    // Shifts the point to the container's origin and flips y, so that canvas y grows upward. For
    // example, with the container at (10, 20) and 100 high, the view point (15, 30) becomes (5,
    // 90) before rounding.
    const QRectF c = containerRect();
    return CanvasMapping::roundPoint(QPointF(v.x() - c.left(), c.height() - (v.y() - c.top())));
}

NewShapeSetup KLVMovieView::newShapeSetup() const
{
    // Collects what a new shape needs: the movie's natural size when there is a player, the flips
    // when there is a video, and the current colour, thickness and shadow. The naming callback
    // holds the stack pointer, so a layer name is taken from the stack, and a layer added, only
    // when the gesture calls it.
    NewShapeSetup setup;
    if (m_player)
        setup.movieSize = QSizeF(m_player->asset().naturalSizeOfFirstVisualTrack());
    if (m_video) {
        setup.flippedHorizontally = m_video->playbackFlippedHorizontally();
        setup.flippedVertically = m_video->playbackFlippedVertically();
    }
    setup.style = ShapeStyle::drawingStyle(m_drawingLineColor, m_drawingLineThickness, 0.0);
    setup.style.shadowColor = m_shadowColor;
    if (m_stack) {
        KLVDrawnItemStack *stack = m_stack;
        setup.nameForNewShape = [stack] { return stack->getLayerNameAndAddLayerToStack(); };
    }
    return setup;
}

void KLVMovieView::endGesture()
{
    // Drops the gesture and ends any pan. Under the hand tool the cursor returns to the open hand,
    // so it does not stay closed after a pan.
    m_gesture.reset();
    m_dragging = false;
    if (m_activeTool == int(DrawingTool::Hand))
        setCursor(Qt::OpenHandCursor);
}

void KLVMovieView::panTo(const QPointF &v)
{
    // Grab-and-move: the picture follows the pointer.
    scrollToPoint(m_scrollOffset + (m_dragStartPoint - v));
    m_dragStartPoint = v;
}

void KLVMovieView::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // Every press clears the pan flag and emits activated, including right clicks and presses on
    // an empty view, so the owner can still pick this viewer. The activation notification is
    // posted only for a left press on a view with content.
    m_dragging = false;
    emit activated();
    if (!hasContent() || event->button() != Qt::LeftButton)
        return;
    m_services.center.postOnMainQueue(nn::kMovieViewWasActivated,
                                      QVariant::fromValue<QObject *>(this));
    const QPointF v = event->position();
    const auto tool = static_cast<DrawingTool>(m_activeTool);
    if (tool == DrawingTool::Hand) {
        // A pan starts only when ViewerLayout::canPan allows it for the container and view sizes.
        // Otherwise the hand tool's press does nothing more.
        if (ViewerLayout::canPan(m_layout.containerSize, QSizeF(size()))) {
            m_dragging = true;
            m_dragStartPoint = v;
            setCursor(Qt::ClosedHandCursor);
        }
        return;
    }
    // Any tool other than the hand starts a shape gesture at the press point, converted to canvas
    // coordinates, using a fresh setup built from the current settings.
    m_gesture.press(tool, canvasPointForViewPoint(v), gestureModifiers(event->modifiers()),
                    newShapeSetup());
    update();
}

void KLVMovieView::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (!hasContent())
        return;
    const QPointF v = event->position();
    const auto tool = static_cast<DrawingTool>(m_activeTool);
    if (!(event->buttons() & Qt::LeftButton)) {
        // Without a button only an angle waiting for its end follows the pointer.
        if (m_gesture.awaitsThirdPoint()) {
            m_gesture.move(tool, canvasPointForViewPoint(v), gestureModifiers(event->modifiers()));
            update();
        }
        return;
    }
    // A drag pans only if the press actually started a pan. A hand drag that could not pan is
    // ignored.
    if (tool == DrawingTool::Hand) {
        if (m_dragging)
            panTo(v);
        return;
    }
    m_gesture.drag(canvasPointForViewPoint(v), gestureModifiers(event->modifiers()));
    update();
}

void KLVMovieView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The pan flag is cleared before the content check, so a pan still ends even if the view has
    // lost its content in the meantime. Under the hand tool, or with no content, the gesture is
    // not touched.
    const bool wasPanning = m_dragging;
    m_dragging = false;
    if (!hasContent() || m_activeTool == int(DrawingTool::Hand)) {
        if (wasPanning)
            setCursor(Qt::OpenHandCursor);
        return;
    }
    m_gesture.release(canvasPointForViewPoint(event->position()),
                      gestureModifiers(event->modifiers()));
    update();
}

} // namespace movara
