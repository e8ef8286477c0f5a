// The marker strip under a viewer's playhead slider: a marker set at the
// playhead sits under the slider's knob, as painted, in viewers of any width
// and whatever else shares the transport row; markers set frames apart keep
// every number readable and clickable.
#include "ViewerTestSupport.h"
#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"
#include "playback/KLVSlider.h"
#include "playback/MarkerCommands.h"
#include "playback/MovieAreaViewController.h"
#include "playback/VQVideoMarkerView.h"
#include "playback/ViewerMarkerSupport.h"
#include "store/KLVCDVideoMarker.h"
#include "store/KLVStoreStack.h"
#include "support/TempHome.h"
#include "support/TestServices.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace movara;
using namespace movara::test;

namespace {

using Layout = VideoMarkerLayout;

int channelDifference(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// The middle, as an x coordinate, of the run of pixels on `row` between
// `from` and `to` that differ from `background`; empty when none do.
std::optional<double> middleOfMarkedPixels(const QImage &image, int row, int from, int to,
                                           QRgb background)
{
    int first = -1, last = -1;
    for (int x = std::max(0, from); x <= std::min(to, image.width() - 1); ++x) {
        if (channelDifference(image.pixel(x, row), background) > 40) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    if (first < 0)
        return std::nullopt;
    return (first + last) / 2.0 + 0.5; // pixel x covers [x, x + 1)
}

class MarkerStripUnderSliderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        defaults = std::make_unique<UserDefaults>(std::make_unique<QSettings>(
            home.filePath(QStringLiteral("d.ini")), QSettings::IniFormat));
        UserDefaults::setStandard(defaults.get());
        const QString bundle = home.filePath("Movara Data.movaradata");
        ASSERT_TRUE(QDir().mkpath(bundle + "/MODELS"));
        ASSERT_TRUE(QFile::copy(fixturePath(Fixture::H264BFrames), bundle + "/MODELS/swing.mp4"));
        stack = std::make_unique<KLVStoreStack>(bundle);
        ManagedObjectContext *ctx = stack->managedObjectContext();
        ASSERT_TRUE(ctx);
        video = ctx->insertNewObject<KLVCDVideo>();
        video->setBundlePath("MODELS/swing.mp4");
        ASSERT_TRUE(ctx->save());

        area = std::make_unique<MovieAreaViewController>(test.services(*defaults));
        area->view()->resize(1000, 420);
        area->view()->setAttribute(Qt::WA_DontShowOnScreen);
        area->view()->show();
        c = area->leftController();
        ASSERT_EQ(area->loadIntoLeftPlayerMovie(VideoRef::borrowed(video),
                                                video->fullFileLocation(), 0.0, true),
                  0);
        ASSERT_TRUE(waitSettled(*c->movieView()));
        // Loading moves the playhead once the player is ready, from a retry
        // timer; let that happen before the tests move it.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return c->movieView()->player()->status() != ViewerPlayer::Unknown; }));
        QTest::qWait(50);
        ASSERT_TRUE(waitSettled(*c->movieView()));
    }
    void TearDown() override
    {
        area.reset();
        UserDefaults::setStandard(nullptr);
    }

    VQVideoMarkerView *strip() const { return c->markerSupport()->strip(); }
    MarkerCommands &commands() const { return c->markerSupport()->commands(); }

    void resizeArea(int width)
    {
        area->view()->resize(width, 420);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Moves the playhead (and the slider) as a click on a marker does.
    void jumpTo(qint64 ms)
    {
        c->markerSupport()->jumpToMilliseconds(ms);
        ASSERT_TRUE(waitSettled(*c->movieView()));
        QCoreApplication::processEvents();
    }
    void setMarkerAtPlayhead(qint64 n)
    {
        ASSERT_EQ(commands().addOrRemoveVideoMarkerAtCurrentTimeWithPosition(n),
                  MarkerCommands::Outcome::Set);
        QCoreApplication::processEvents();
    }
    // x in the viewer of a point in a widget inside it.
    double inViewer(const QWidget *w, double x) const
    {
        return w->mapTo(c->view(), QPoint(0, 0)).x() + x;
    }
    // Where the slider puts its knob for a marker's time, in the viewer.
    double knobCentreFor(const KLVCDVideoMarker *m) const
    {
        const KLVSlider *slider = c->playheadSlider();
        const double fraction = double(m->timeValueMilliseconds()) /
                                double(c->movieView()->player()->duration().milliseconds());
        const int value = int(std::lround(fraction * KLVSlider::kSteps));
        return inViewer(slider, slider->knobCentreX(value));
    }
    const Layout::Placed *placedFor(qint64 n) const
    {
        for (const Layout::Placed &p : strip()->markerRects())
            if (p.position == n)
                return &p;
        return nullptr;
    }

    // The knob's and the only marker's tip centres as painted, in the viewer.
    struct Painted
    {
        std::optional<double> knob, tip;
    };
    Painted paintedCentres() const
    {
        const QImage grab = c->view()->grab().toImage();
        const QWidget *slider = c->playheadSlider();
        const QRect s(slider->mapTo(c->view(), QPoint(0, 0)), slider->size());
        // Above the track, through the knob; the spacing left of the slider
        // shows the transport row's background.
        const int knobRow = s.top() + s.height() / 2 - 5;
        const QRgb rowBackground = grab.pixel(s.left() - 3, knobRow);
        const QRect t(strip()->mapTo(c->view(), QPoint(0, 0)), strip()->size());
        // Three points down the marker's tip, well above its body.
        const int tipRow = t.top() + 3;
        const QRgb stripBackground = grab.pixel(t.left() + 1, tipRow);
        return {middleOfMarkedPixels(grab, knobRow, s.left(), s.right(), rowBackground),
                middleOfMarkedPixels(grab, tipRow, t.left() + 2, t.right(), stripBackground)};
    }
    void saveScreenshot(const QString &name) const
    {
        if (!qEnvironmentVariableIsEmpty("MOVARA_SAVE_SCREENSHOTS"))
            area->view()->grab().save(qEnvironmentVariable("MOVARA_SAVE_SCREENSHOTS") + "/" + name);
    }

    TempHome home;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<KLVStoreStack> stack;
    KLVCDVideo *video = nullptr;
    TestServices test;
    std::unique_ptr<MovieAreaViewController> area;
    KLVMoviePlayerViewController *c = nullptr;
};

} // namespace

TEST_F(MarkerStripUnderSliderTest, MarkerAtThePlayheadSitsUnderTheKnob)
{
    // The slider is narrower than the strip and starts well inside it.
    ASSERT_GT(inViewer(c->playheadSlider(), 0), 60);

    auto checkAt = [&](qint64 ms, const char *what) {
        SCOPED_TRACE(testing::Message() << what << ", viewer " << c->view()->width()
                                        << " wide, marker at " << ms << " ms");
        jumpTo(ms);
        commands().clearAllVideoMarkers();
        setMarkerAtPlayhead(1);
        KLVCDVideoMarker *m = video->markerAtPosition(1);
        ASSERT_NE(m, nullptr);
        const Layout::Placed *placed = placedFor(1);
        ASSERT_NE(placed, nullptr);

        // The badge's middle and its tip, by the geometry.
        const double knob = knobCentreFor(m);
        EXPECT_LE(std::abs(inViewer(strip(), placed->rect.x() + 10.5) - knob), 1.5);
        EXPECT_LE(std::abs(inViewer(strip(), placed->anchorX) - knob), 1.0);

        // And as painted: the tip under the knob.
        const Painted painted = paintedCentres();
        ASSERT_TRUE(painted.knob && painted.tip);
        EXPECT_LE(std::abs(*painted.knob - knob), 1.5);
        EXPECT_LE(std::abs(*painted.tip - *painted.knob), 1.5);
    };

    for (int width : {640, 1000, 1600}) {
        resizeArea(width);
        for (qint64 ms : {0, 700, 1500, 2967})
            checkAt(ms, "transport row alone");
    }
    saveScreenshot("marker-under-knob.png");

    // The time read-out takes room from the slider: the strip follows.
    resizeArea(1000);
    const int before = c->playheadSlider()->width();
    defaults->setValue(defaults::kShowTimecodesOnVideos, true);
    c->displayTimecode();
    QCoreApplication::processEvents();
    ASSERT_LT(c->playheadSlider()->width(), before);
    for (qint64 ms : {0, 1500, 2967})
        checkAt(ms, "with the time read-out");
    saveScreenshot("marker-under-knob-timecode.png");
}

TEST_F(MarkerStripUnderSliderTest, MarkersFramesApartKeepTheirNumbersApart)
{
    for (int width : {640, 1000}) {
        resizeArea(width);
        SCOPED_TRACE(testing::Message() << "area " << width << " wide");
        commands().clearAllVideoMarkers();
        // Markers 1 to 4 on four frames in a row, 10 to 12 on three more.
        const std::pair<qint64, qint64> marks[] = {{1, 0},     {2, 34},    {3, 67},   {4, 100},
                                                   {10, 1500}, {11, 1534}, {12, 1567}};
        for (auto [n, ms] : marks) {
            jumpTo(ms);
            setMarkerAtPlayhead(n);
        }
        const QList<Layout::Placed> placed = strip()->markerRects();
        ASSERT_EQ(placed.size(), 7);
        const QImage painted = strip()->grab().toImage();
        for (int i = 0; i < placed.size(); ++i) {
            const Layout::Placed &a = placed[i];
            SCOPED_TRACE(testing::Message() << "marker " << a.position);
            // Its tip still points at the knob's place for its time.
            KLVCDVideoMarker *m = video->markerAtPosition(a.position);
            ASSERT_NE(m, nullptr);
            EXPECT_LE(std::abs(inViewer(strip(), a.anchorX) - knobCentreFor(m)), 1.0);
            // No other number covers its number, which is painted.
            const QRect label = Layout::labelRect(a.rect, a.position);
            for (int j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE(
                    label.intersects(Layout::labelRect(placed[j].rect, placed[j].position)))
                    << "with " << placed[j].position;
            int lit = 0;
            for (int y = label.top(); y <= label.bottom(); ++y)
                for (int x = std::max(0, label.left()); x <= label.right(); ++x)
                    lit += QColor(painted.pixel(x, y)).lightness() > 230;
            EXPECT_GT(lit, 6);
        }
        if (width == 640) {
            saveScreenshot("marker-strip-crowded.png");
            if (!qEnvironmentVariableIsEmpty("MOVARA_SAVE_SCREENSHOTS"))
                painted.save(qEnvironmentVariable("MOVARA_SAVE_SCREENSHOTS") +
                             "/marker-strip-crowded-strip.png");
        }

        // A click on each number goes to that marker's time.
        for (const Layout::Placed &a : placed) {
            jumpTo(2000);
            QTest::mouseClick(strip(), Qt::LeftButton, {}, a.rect.center());
            ASSERT_TRUE(waitSettled(*c->movieView()));
            EXPECT_EQ(c->currentPlayheadPosition().milliseconds(),
                      video->markerAtPosition(a.position)->timeValueMilliseconds())
                << "marker " << a.position;
        }
    }
}
