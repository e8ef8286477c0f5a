/*
 * Paints a shape in a QPainter's y-down canvas units. Its y-up path is flipped using the height
 * from bounds(), then filled and stroked, and its label is drawn. The shadow is the same content
 * rasterised offscreen at a capped resolution, alpha-blurred, tinted, and drawn at the style
 * offset beneath the content. That raster is cached on the shape and rebuilt when the revision,
 * the scale or the painted area changes.
 */
#include "ShapePainter.h"

#include "KLVShapeLayer.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace movara {

namespace {

// The shadow is rasterised; this caps its resolution (pixels per display
// point) and its size so that printing at high resolution stays cheap.
constexpr double kMaxShadowScale = 4.0;
// Eight mebipixels: at scale 4 this admits roughly 724 by 724 canvas units before the scale is
// lowered.
constexpr double kMaxShadowPixels = 8.0 * 1024 * 1024;

QTransform yUpToYDown(double height)
{
    // Maps y to height minus y: with height 400, a display point at y 10 lands at canvas y 390.
    return QTransform(1, 0, 0, -1, 0, height);
}

QRectF labelRectYDown(const DegreeLabel &label, double height)
{
    // The label origin is its bottom-left corner in y-up units: origin (20, 50), size 30 by 12 and
    // height 400 give a canvas top of 338.
    return QRectF(label.origin.x(), height - label.origin.y() - label.size.height(),
                  label.size.width(), label.size.height());
}

QPen strokePen(const ShapeStyle &style)
{
    QPen pen(style.strokeColor);
    pen.setWidthF(style.lineWidth);
    pen.setJoinStyle(style.lineJoin);
    pen.setCapStyle(style.lineCap);
    pen.setMiterLimit(style.miterLimit);
    return pen;
}

// Draws path and label in canvas y-down units on `painter`.
void paintContent(QPainter &painter, const KLVShapeLayer &shape)
{
    const ShapeStyle &style = shape.style();
    const double height = shape.bounds().height();
    const QPainterPath path = yUpToYDown(height).map(shape.path());

    if (!path.isEmpty()) {
        QPainterPath fillable = path;
        // Winding fill covers everything a self-crossing path encloses instead of alternating
        // regions.
        fillable.setFillRule(Qt::WindingFill);
        if (style.fillColor.isValid() && style.fillColor.alpha() > 0)
            painter.fillPath(fillable, style.fillColor);
        if (style.lineWidth > 0.0 && style.strokeColor.isValid())
            painter.strokePath(path, strokePen(style));
    }

    if (const auto &label = shape.label()) {
        const QRectF rect = labelRectYDown(*label, height);
        painter.setFont(DegreeLabel::font());
        painter.setPen(style.strokeColor);
        // TextDontClip lets text wider than the stored size run past the rectangle rather than
        // being cut.
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, label->text);
    }
}

// Where the content can put paint, canvas y-down units, with room for a
// miter join and the blur.
QRectF contentBounds(const KLVShapeLayer &shape)
{
    const ShapeStyle &style = shape.style();
    const double height = shape.bounds().height();
    QRectF r;
    if (!shape.path().isEmpty()) {
        // A miter can reach lineWidth times miterLimit over two from the path: width 2 and limit
        // 10 give 10, plus 1 more, so 11.
        const double margin = style.lineWidth * std::max(style.miterLimit, 1.0) / 2.0 + 1.0;
        // The control-point rectangle always contains the curve, so it bounds quadratic pieces
        // without computing their extremes.
        r = yUpToYDown(height)
                .map(shape.path())
                .controlPointRect()
                .adjusted(-margin, -margin, margin, margin);
    }
    // When the path is empty, r is null and the union is just the label rectangle.
    if (const auto &label = shape.label())
        r = r.united(labelRectYDown(*label, height));
    // Room for the blur on every side: shadow radius 3 gives ceil(9) + 1 = 10 units.
    const double blur = std::ceil(3.0 * std::max(style.shadowRadius, 0.0)) + 1.0;
    return r.adjusted(-blur, -blur, blur, blur);
}

// Separable Gaussian blur of the alpha channel of a premultiplied image,
// in place; colour channels are rebuilt by the caller.
void blurAlpha(QImage &image, double sigma)
{
    if (sigma <= 0.0)
        return;
    // The kernel spans three sigma, at least one pixel: sigma 1.5 gives radius 5 and 11 weights.
    const int radius = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
    std::vector<float> kernel(2 * radius + 1);
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i) {
        kernel[i + radius] = static_cast<float>(std::exp(-(i * i) / (2.0 * sigma * sigma)));
        sum += kernel[i + radius];
    }
    // Normalised weights sum to one, so a uniformly opaque region keeps alpha 255 after blurring.
    for (float &k : kernel)
        k /= sum;

    const int w = image.width();
    const int h = image.height();
    std::vector<float> alpha(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[static_cast<size_t>(y) * w + x] = qAlpha(line[x]);
    }
    std::vector<float> tmp(alpha.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float acc = 0.0f;
            for (int k = -radius; k <= radius; ++k) {
                // Samples beyond the edge repeat the border pixel.
                const int xx = std::clamp(x + k, 0, w - 1);
                acc += kernel[k + radius] * alpha[static_cast<size_t>(y) * w + xx];
            }
            tmp[static_cast<size_t>(y) * w + x] = acc;
        }
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            float acc = 0.0f;
            for (int k = -radius; k <= radius; ++k) {
                const int yy = std::clamp(y + k, 0, h - 1);
                acc += kernel[k + radius] * tmp[static_cast<size_t>(yy) * w + x];
            }
            // Float sums can drift slightly outside 0..255, hence rounding and clamping.
            const int a = std::clamp(static_cast<int>(std::lround(acc)), 0, 255);
            line[x] = qRgba(0, 0, 0, a);
        }
    }
}

// Replaces every pixel by the shadow colour at the pixel's alpha, premultiplied.
void colourise(QImage &image, const QColor &colour, double opacity)
{
    // The colour's own alpha and the clamped opacity multiply: alpha 0.5 at opacity 0.8 scales
    // every mask alpha by 0.4.
    const double factor = colour.alphaF() * std::clamp(opacity, 0.0, 1.0);
    const QColor rgb = colour.toRgb();
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Mask alpha 255 with factor 0.4 gives alpha 102 and each channel at 0.4 of the shadow
            // colour.
            const double a = qAlpha(line[x]) * factor / 255.0;
            line[x] = qRgba(qRound(rgb.red() * a), qRound(rgb.green() * a), qRound(rgb.blue() * a),
                            qRound(255.0 * a));
        }
    }
}

// Pixels per canvas unit for the shadow raster of `area` on this painter.
double shadowScale(const QPainter &painter, const QRectF &area)
{
    const QTransform world = painter.worldTransform();
    // The square root of the determinant's magnitude is the mean linear scale: a 2x zoom gives 2,
    // and a mirror does not make it negative.
    double scale = std::sqrt(std::fabs(world.determinant()));
    if (painter.device())
        scale *= painter.device()->devicePixelRatioF();
    scale = std::clamp(scale, 1.0, kMaxShadowScale);
    const double pixels = area.width() * area.height() * scale * scale;
    if (pixels > kMaxShadowPixels)
        scale = std::max(0.25, scale * std::sqrt(kMaxShadowPixels / pixels));
    return scale;
}

QImage renderShadow(const KLVShapeLayer &shape, const QRectF &area, double scale)
{
    const ShapeStyle &style = shape.style();
    // At least one pixel each way, so an area thinner than a pixel still yields an image.
    const QSize size(std::max(1, static_cast<int>(std::ceil(area.width() * scale))),
                     std::max(1, static_cast<int>(std::ceil(area.height() * scale))));
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    // A null image from a failed allocation is returned as is; the caller then draws no shadow.
    if (mask.isNull())
        return mask;
    mask.fill(Qt::transparent);
    {
        // The painter is scoped so it ends before the blur reads the pixels.
        QPainter p(&mask);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        p.scale(scale, scale);
        // Scaling and then translating puts the area's top-left at pixel (0, 0), with one unit
        // becoming scale pixels.
        p.translate(-area.topLeft());
        paintContent(p, shape);
    }
    // Sigma is half the radius in pixels: radius 1 at scale 2 gives sigma 1.
    blurAlpha(mask, style.shadowRadius * scale / 2.0);
    colourise(mask, style.shadowColor, style.shadowOpacity);
    return mask;
}

} // namespace

void ShapePainter::paintShadow(QPainter &painter, const KLVShapeLayer &shape)
{
    const ShapeStyle &style = shape.style();
    if (style.shadowOpacity <= 0.0 || !style.shadowColor.isValid() ||
        style.shadowColor.alpha() == 0)
        return;
    const QRectF area = contentBounds(shape);
    if (area.isEmpty())
        return;

    const double scale = shadowScale(painter, area);
    KLVShapeLayer::ShadowCache &cache = shape.m_shadowCache;
    // The cache is written through the const shape; a shape that only moves is re-rasterised too,
    // because its area changes.
    if (cache.image.isNull() || cache.revision != shape.revision() || cache.scale != scale ||
        cache.area != area) {
        cache.image = renderShadow(shape, area, scale);
        cache.revision = shape.revision();
        cache.scale = scale;
        cache.area = area;
    }
    // A null raster draws nothing, and the next call tries again because a null image fails the
    // cache check.
    if (cache.image.isNull())
        return;

    // The offset is y-up; on the y-down canvas its y turns over.
    const QPointF offset(style.shadowOffset.x(), -style.shadowOffset.y());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The raster is stretched back over the area in canvas units, with smooth filtering for the
    // scaling.
    painter.drawImage(area.translated(offset), cache.image);
    painter.restore();
}

void ShapePainter::paint(QPainter &painter, const KLVShapeLayer &shape)
{
    // Save and restore keep the hints, pen and font set here from reaching the caller.
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The shadow is drawn first so the content paints over it.
    paintShadow(painter, shape);
    paintContent(painter, shape);
    painter.restore();
}

void ShapePainter::paint(QPainter &painter,
                         const std::vector<std::unique_ptr<KLVShapeLayer>> &shapes)
{
    // Null entries are skipped; shapes paint in list order, so later ones lie on top.
    for (const auto &shape : shapes)
        if (shape)
            paint(painter, *shape);
}

} // namespace movara
