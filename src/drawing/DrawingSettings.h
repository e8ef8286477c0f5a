#pragma once
// The drawing settings that ship with the application ("Settings" resource):
// the three line widths, the eight preset line colours with the alpha of
// their buttons, and the colour-label colours of the library.
//
// The resource is a JSON object: "LineThickness1".."LineThickness3" (numbers,
// display points); "Color1".."Color8" (objects with "LineRed", "LineGreen",
// "LineBlue" 0-255, "LineAlpha" and "ButtonAlpha" 0-1); "LabelColor1".."LabelColor7"
// (objects with "Red", "Green", "Blue" 0-255 and "Alpha" 0-1).

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QString>

namespace movara {

class UserDefaults;

class DrawingSettings
{
public:
    // Path of the shipped resource.
    static QString resourcePath();
    // Reads the shipped resource; when it cannot be read the answer is empty
    // (every look-up fails) and the reason is logged as a warning.
    static DrawingSettings load();
    // Parses settings; on malformed input answers empty settings and, when
    // `error` is given, a description of the problem.
    static DrawingSettings fromJson(const QByteArray &json, QString *error = nullptr);

    bool isEmpty() const { return m_root.isEmpty(); }

    // The width for thickness identifier 1-3; 0 for any other identifier or a
    // missing or non-positive entry.
    double lineThickness(qint64 identifier) const;
    // The colour for identifier 1-8; an invalid colour when it is missing.
    QColor lineColor(qint64 identifier) const;
    // The alpha of the colour button for identifier 1-8; 1 when missing.
    double buttonAlpha(qint64 identifier) const;
    // The colour of library label 1-7; an invalid colour when it is missing.
    QColor labelColor(qint64 identifier) const;

    // The drawing colour for colour identifier 0-8: 0 is the custom colour
    // stored under "ColorWellColorUserDefault" (red when none is stored or it
    // cannot be read), 1-8 the presets. Invalid for other identifiers.
    QColor drawingColor(qint64 identifier, const UserDefaults &defaults) const;

private:
    QJsonObject m_root;
};

} // namespace movara
