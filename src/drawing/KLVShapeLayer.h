#pragma once
// One mark drawn over a viewer: a retained drawing object that keeps its
// defining points in movie coordinates and rebuilds a display path (and, for
// lines and angles, a degree label) from them whenever it is redisplayed.
//
// Coordinates: stored points are movie coordinates (whole numbers, 0..movieSize);
// the path and label are display coordinates of the canvas the shape lies on
// (bounds(), origin bottom left, y up). Painting converts to y-down (ShapePainter).
// The base class draws a dot; the concrete shapes override drawInContext().
//
// Threads: main thread only. Shapes are owned by their DrawingCanvas (or by the
// view while one is being drawn).

#include "CanvasMapping.h"
#include "DegreeLabel.h"
#include "DegreeOptions.h"
#include "ShapeStyle.h"

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

namespace movara {

class KLVShapeLayer
{
public:
    KLVShapeLayer();
    virtual ~KLVShapeLayer();
    KLVShapeLayer(const KLVShapeLayer &) = delete;
    KLVShapeLayer &operator=(const KLVShapeLayer &) = delete;

    // Name given by the drawn-item stack; used to remove the shape again.
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // --- Points, movie coordinates -------------------------------------------------
    virtual QPointF startPoint() const { return m_startPoint; }
    virtual void setStartPoint(const QPointF &p) { m_startPoint = p; }
    QPointF midPoint() const { return m_midPoint; }
    void setMidPoint(const QPointF &p) { m_midPoint = p; }
    virtual QPointF endPoint() const { return m_endPoint; }
    virtual void setEndPoint(const QPointF &p) { m_endPoint = p; }

    // Angle shapes: 0 new, 1 first arm being drawn, 2 second arm being drawn.
    qint64 pointCount() const { return m_pointCount; }
    void setPointCount(qint64 count) { m_pointCount = count; }
    // Line shapes: an arrow head at the end point.
    bool drawArrow() const { return m_drawArrow; }
    void setDrawArrow(bool draw) { m_drawArrow = draw; }
    // Natural size of the video the points refer to.
    QSizeF movieSize() const { return m_movieSize; }
    void setMovieSize(const QSizeF &size) { m_movieSize = size; }
    // Diameter, in display points, of the disc a click leaves.
    double dotRadius() const { return m_dotRadius; }
    void setDotRadius(double diameter) { m_dotRadius = diameter; }
    // A finished line shows its degree label.
    bool displayAngle() const { return m_displayAngle; }
    void setDisplayAngle(bool display) { m_displayAngle = display; }
    // This line reverses the "show line degrees" preference.
    bool invertAngleDisplaySetting() const { return m_invertAngleDisplaySetting; }
    void setInvertAngleDisplaySetting(bool invert) { m_invertAngleDisplaySetting = invert; }
    bool layerFlippedHorizontal() const { return m_layerFlippedHorizontal; }
    void setLayerFlippedHorizontal(bool flipped) { m_layerFlippedHorizontal = flipped; }
    bool layerFlippedVertical() const { return m_layerFlippedVertical; }
    void setLayerFlippedVertical(bool flipped) { m_layerFlippedVertical = flipped; }
    // Degrees; carried along for the viewer, never read when drawing.
    qint64 layerRotationAngle() const { return m_layerRotationAngle; }
    void setLayerRotationAngle(qint64 degrees) { m_layerRotationAngle = degrees; }
    // True from the start or an extension of a drag until its end.
    bool lineIsDrawing() const { return m_lineIsDrawing; }

    // --- Canvas ------------------------------------------------------------------------
    // The canvas's bounds, display points. Setting them redisplays the shape.
    QSizeF bounds() const { return m_bounds; }
    void setBounds(const QSizeF &bounds);
    CanvasMapping mapping() const { return CanvasMapping(m_movieSize, m_bounds); }

    // --- Style ---------------------------------------------------------------------------
    const ShapeStyle &style() const { return m_style; }
    void setStyle(const ShapeStyle &style)
    {
        m_style = style;
        ++m_revision;
    }

    // Where the degree preferences are read from (the canvas sets it); all
    // off until set.
    void setDegreeOptionsSource(DegreeOptionsSource source);
    DegreeOptions degreeOptions() const;

    // --- Drawing life cycle; every point is a display point -----------------------------
    virtual void startDrawingAtPoint(const QPointF &p);
    virtual void startDrawingAtCenterPoint(const QPointF &p);
    virtual void extendDrawingToPoint(const QPointF &p);
    virtual void extendDrawingFromCenterToPoint(const QPointF &p);
    // Ending a drag whose first and last points round to the same spot turns the
    // shape into a dot, so that it stays visible as the disc a click leaves.
    virtual void endDrawingAtPoint(const QPointF &p);
    virtual void endDrawingFromCenterAtPoint(const QPointF &p);
    // Turns the shape into a filled disc of the current line width's diameter.
    // The argument is not used.
    void drawDotAtPoint(const QPointF &p = QPointF());

    QPointF scaleFromDisplayPointToMoviePoint(const QPointF &display) const;
    QPointF scaleFromMoviePointToDisplayPoint(const QPointF &movie) const;

    // Mirrors the points about the movie's vertical centre line after the
    // video's flip setting changed, and takes over one changed flip flag.
    void layoutDrawingForVideo(bool flippedHorizontally, bool flippedVertically);

    // A new shape of the same kind carrying the points, flags, movie size, dot
    // diameter and style, and showing what this one shows: the same bounds,
    // path and label, so a finished shape's copy keeps its number wherever it
    // is laid out next. Not the drag state, rotation or name.
    std::unique_ptr<KLVShapeLayer> copy() const;

    static double distanceBetweenPoint1(const QPointF &p1, const QPointF &p2);

    // --- Degrees and labels (display points) -------------------------------------------
    double lineAngleBetweenPoint1(const QPointF &p1, const QPointF &p2) const;
    double lineAngleBetweenPoint1(const QPointF &p1, const QPointF &p2, const QPointF &p3) const;
    qint64 formattedLineAngleBetweenPoint1(const QPointF &p1, const QPointF &p2) const;
    qint64 formattedLineAngleBetweenPoint1(const QPointF &p1, const QPointF &p2,
                                           const QPointF &p3) const;
    // Replaces the label with a fresh line label for p1 -> p2.
    void showLineAngleLabelForLineBetweenPoint1(const QPointF &p1, const QPointF &p2);
    // Replaces the label with a fresh angle label (vertex p2).
    void showLineAngleLabelForLineBetweenPoint1(const QPointF &p1, const QPointF &p2,
                                                const QPointF &p3);

    // --- Result of the last redisplay ----------------------------------------------------
    // Display coordinates, y up.
    const QPainterPath &path() const { return m_path; }
    const std::optional<DegreeLabel> &label() const { return m_label; }
    void removeLabel()
    {
        m_label.reset();
        ++m_revision;
    }

    // Rebuilds the path and label now.
    void setNeedsDisplay()
    {
        drawInContext();
        ++m_revision;
    }

    // Changes whenever anything that is painted (path, label, style, bounds)
    // may have changed; lets painters keep derived images between paints.
    quint64 revision() const { return m_revision; }

protected:
    // Rebuilds path and label from the points. The base draws the dot.
    virtual void drawInContext();
    // A new, empty shape of the concrete class.
    virtual std::unique_ptr<KLVShapeLayer> makeEmpty() const;
    // Copies the concrete class's own data after the base fields.
    virtual void copyExtraInto(KLVShapeLayer &) const {}
    // Mirrors the concrete class's own points; the base mirrors its three points.
    virtual void mirrorHorizontally();

    // Draws the dot at display(endPoint()) and removes any label.
    void drawDot();
    // True when the start and end points round to the same whole numbers.
    bool startAndEndCoincide() const;
    // If a finished drag left a zero-length shape, make it a visible dot.
    void dotIfCollapsed();

    void setLineIsDrawing(bool drawing) { m_lineIsDrawing = drawing; }
    void setPath(const QPainterPath &path) { m_path = path; }
    void setLabel(const DegreeLabel &label) { m_label = label; }
    ShapeStyle &mutableStyle() { return m_style; }

    // The "show degrees" rule at the end of a drag.
    void fixDisplayAngleAtEnd();

private:
    QString m_name;
    QPointF m_startPoint;
    QPointF m_midPoint;
    QPointF m_endPoint;
    qint64 m_pointCount = 0;
    bool m_drawArrow = false;
    QSizeF m_movieSize;
    double m_dotRadius = 0.0;
    bool m_displayAngle = false;
    bool m_invertAngleDisplaySetting = false;
    bool m_layerFlippedHorizontal = false;
    bool m_layerFlippedVertical = false;
    qint64 m_layerRotationAngle = 0;
    bool m_lineIsDrawing = false;

    QSizeF m_bounds;
    ShapeStyle m_style;
    DegreeOptionsSource m_degreeOptions;
    QPainterPath m_path;
    quint64 m_revision = 0;

    // The blurred shadow last painted for this shape, kept so that unchanged
    // shapes are not re-rasterised on every repaint. Owned and filled by
    // ShapePainter; valid while revision and resolution match.
    friend class ShapePainter;
    struct ShadowCache
    {
        quint64 revision = 0;
        double scale = 0.0;
        QRectF area;
        QImage image;
    };
    mutable ShadowCache m_shadowCache;
    std::optional<DegreeLabel> m_label;
};

} // namespace movara
