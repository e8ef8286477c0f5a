#pragma once
// The two-viewer area as the export commands see it: settings in a
// throw-away file, the test's own services, the area shown off screen and
// its capture. Tests that open the export sheet keep it in `exporter`.
#include "export/MovieExportController.h"
#include "platform/UserDefaults.h"
#include "playback/MovieAreaViewController.h"
#include "shell/MovieAreaCapture.h"
#include "support/TempHome.h"
#include "support/TestServices.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <memory>

namespace movara::test {

class ExportAreaTest : public testing::Test
{
protected:
    explicit ExportAreaTest(QSize areaSize = QSize(1000, 420)) : m_areaSize(areaSize) {}

    void SetUp() override
    {
        defaults = std::make_unique<UserDefaults>(std::make_unique<QSettings>(
            home.filePath(QStringLiteral("d.ini")), QSettings::IniFormat));
        UserDefaults::setStandard(defaults.get());
        area = std::make_unique<MovieAreaViewController>(test.services(*defaults));
        capture = std::make_unique<MovieAreaCapture>(*area);
        area->view()->resize(m_areaSize);
        area->view()->setAttribute(Qt::WA_DontShowOnScreen);
        area->view()->show();
    }
    void TearDown() override
    {
        exporter.reset();
        capture.reset();
        area.reset();
        UserDefaults::setStandard(nullptr);
    }

    TempHome home;
    std::unique_ptr<UserDefaults> defaults;
    TestServices test;
    std::unique_ptr<MovieAreaViewController> area;
    std::unique_ptr<MovieAreaCapture> capture;
    std::unique_ptr<MovieExportController> exporter;

private:
    QSize m_areaSize;
};

} // namespace movara::test
