/*
 * Loads the shipped drawing settings from the Qt resource into one JSON object and answers
 * look-ups from it by identifier. load() registers the resource, reads it and hands the bytes to
 * fromJson(), which keeps the top-level object only when the text parses and is an object. Each
 * accessor range-checks its identifier, builds the key from it and converts the entry. Where an
 * entry is unusable it falls back to 0, 1 or an invalid colour instead of failing.
 */
#include "DrawingSettings.h"

#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QtDebug>

#include <algorithm>

// The resource lives in this static library; registering it explicitly keeps
// the linker from dropping it.
static void initDrawingResources()
{
    // Q_INIT_RESOURCE has to be used from the global namespace, which is why this helper sits
    // outside movara.
    Q_INIT_RESOURCE(drawing);
}

namespace movara {

namespace {

// Reads one colour channel as a 0-1 fraction: a missing or non-numeric key reads as 0, and with
// scale 255 a stored 128 gives about 0.502 while 300 clamps to 1.
double channel(const QJsonObject &entry, const QString &key, double scale)
{
    return std::clamp(entry.value(key).toDouble() / scale, 0.0, 1.0);
}

} // namespace

QString DrawingSettings::resourcePath()
{
    return QStringLiteral(":/movara/drawing/Settings.json");
}

DrawingSettings DrawingSettings::load()
{
    initDrawingResources();
    QFile file(resourcePath());
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Drawing settings unavailable: %s", qPrintable(file.errorString()));
        return {};
    }
    QString error;
    DrawingSettings settings = fromJson(file.readAll(), &error);
    // An empty top-level object also counts as unreadable here, even though fromJson reported no
    // error.
    if (settings.isEmpty())
        qWarning("Drawing settings unreadable: %s", qPrintable(error));
    return settings;
}

DrawingSettings DrawingSettings::fromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    DrawingSettings settings;
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = parseError.errorString();
        return settings;
    }
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("the top level is not an object");
        return settings;
    }
    settings.m_root = doc.object();
    return settings;
}

double DrawingSettings::lineThickness(qint64 identifier) const
{
    if (identifier < 1 || identifier > 3)
        return 0.0;
    const double width =
        m_root.value(QStringLiteral("LineThickness%1").arg(identifier)).toDouble(0.0);
    return width > 0.0 ? width : 0.0;
}

QColor DrawingSettings::lineColor(qint64 identifier) const
{
    if (identifier < 1 || identifier > 8)
        return {};
    const QJsonValue value = m_root.value(QStringLiteral("Color%1").arg(identifier));
    if (!value.isObject())
        return {};
    const QJsonObject entry = value.toObject();
    return QColor::fromRgbF(channel(entry, QStringLiteral("LineRed"), 255.0),
                            channel(entry, QStringLiteral("LineGreen"), 255.0),
                            channel(entry, QStringLiteral("LineBlue"), 255.0),
                            channel(entry, QStringLiteral("LineAlpha"), 1.0));
}

double DrawingSettings::buttonAlpha(qint64 identifier) const
{
    if (identifier < 1 || identifier > 8)
        return 1.0;
    // A missing or non-object entry becomes an empty object, so the look-up below falls back to
    // alpha 1.
    const QJsonObject entry = m_root.value(QStringLiteral("Color%1").arg(identifier)).toObject();
    return std::clamp(entry.value(QStringLiteral("ButtonAlpha")).toDouble(1.0), 0.0, 1.0);
}

QColor DrawingSettings::labelColor(qint64 identifier) const
{
    // Only the lower bound is checked; a key absent from the object answers an invalid colour.
    if (identifier < 1)
        return {};
    const QJsonValue value = m_root.value(QStringLiteral("LabelColor%1").arg(identifier));
    if (!value.isObject())
        return {};
    const QJsonObject entry = value.toObject();
    return QColor::fromRgbF(channel(entry, QStringLiteral("Red"), 255.0),
                            channel(entry, QStringLiteral("Green"), 255.0),
                            channel(entry, QStringLiteral("Blue"), 255.0),
                            channel(entry, QStringLiteral("Alpha"), 1.0));
}

QColor DrawingSettings::drawingColor(qint64 identifier, const UserDefaults &defaults) const
{
    if (identifier == 0) {
        const QColor custom = defaults.objectForKey(defaults::kColorWellColor).value<QColor>();
        // A stored value that is not a colour converts to an invalid QColor and so also falls back
        // to red; toRgb turns any other colour spec into RGB.
        return custom.isValid() ? custom.toRgb() : QColor(255, 0, 0);
    }
    return lineColor(identifier);
}

} // namespace movara
