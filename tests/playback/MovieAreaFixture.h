/*
 * Gives each test a fresh two-viewer area whose settings live in an INI file inside a temporary
 * home. SetUp builds the defaults, registers the application's defaults into them and makes them
 * the standard. It then creates the area from the test services, hands it the recording stack and
 * shows it at 1000 by 400 without putting it on screen. TearDown destroys the area before it
 * clears the standard defaults. Tests load clips, draw shapes and run commands through the helpers
 * and fields below.
 */
#pragma once
// The two-viewer area on its own, with a recording drawn-item stack, alerts
// collected instead of shown and the settings in a throw-away file.
#include "ViewerTestSupport.h"
#include "drawing/KLVShapeLayerLine.h"
#include "platform/RegisteredDefaults.h"
#include "platform/UserDefaults.h"
#include "playback/KLVDrawnItemStack.h"
#include "playback/MovieAreaViewController.h"
#include "support/TempHome.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

namespace movara::test {

struct Stack : KLVDrawnItemStack
{
    QStringList names;
    int counter = 0;
    QString getLayerNameAndAddLayerToStack() override
    {
        // Names count up from one within each fixture: the first call gives LayerNumber1, the
        // second LayerNumber2, and removals do not reset the count.
        names << QStringLiteral("LayerNumber%1").arg(++counter);
        return names.back();
    }
    // Removal leaves the counter alone, so a name is never handed out twice, and names shows which
    // ones are still held.
    void removeStackItemNamed(const QString &name) override { names.removeAll(name); }
};

class MovieAreaTest : public testing::Test
{
protected:
    void SetUp() override
    {
        defaults = std::make_unique<UserDefaults>(std::make_unique<QSettings>(
            home.filePath(QStringLiteral("d.ini")), QSettings::IniFormat));
        registerApplicationDefaults(*defaults);
        UserDefaults::setStandard(defaults.get());
        area = std::make_unique<MovieAreaViewController>(test.services(*defaults));
        area->setDrawnItemStack(&stack);
        area->view()->resize(1000, 400);
        area->view()->setAttribute(Qt::WA_DontShowOnScreen);
        area->view()->show();
    }
    void TearDown() override
    {
        area.reset();
        UserDefaults::setStandard(nullptr);
    }
    // One shared (detached) video in both viewers.
    VideoRef loadSameVideoInBoth()
    {
        const QString clip = fixturePath(Fixture::H264BFrames);
        VideoRef v = VideoRef::owned(KLVCDVideo::createDetached(clip));
        EXPECT_EQ(area->loadIntoLeftPlayerMovie(v, QUrl::fromLocalFile(clip), 0.0, true), 0);
        EXPECT_EQ(area->loadIntoRightPlayerMovie(v, QUrl::fromLocalFile(clip), 0.0, true), 0);
        EXPECT_TRUE(waitSettled(*area->leftController()->movieView()));
        EXPECT_TRUE(waitSettled(*area->rightController()->movieView()));
        return v;
    }
    // Validates and, when enabled, runs a command as its menu item or key does.
    UIValidation validate(CommandId id, int tag = 0) const
    {
        return test.commands.validate({id, tag});
    }
    bool perform(CommandId id, int tag = 0) { return test.commands.perform({id, tag}); }
    void addShape(KLVMoviePlayerViewController *c)
    {
        auto line = std::make_unique<KLVShapeLayerLine>();
        line->setName(stack.getLayerNameAndAddLayerToStack());
        c->movieView()->drawingCanvas().addShape(std::move(line));
    }
    TempHome home;
    std::unique_ptr<UserDefaults> defaults;
    // Declared before area, so it is destroyed after the area that was handed its address.
    Stack stack;
    TestServices test;
    std::unique_ptr<MovieAreaViewController> area;
};

} // namespace movara::test
