// Degree read-outs stay what they measured when drawn. A line's inclination
// and an angle's opening are measured over the picture as it stands on
// screen, so every viewer operation that leaves the picture's orientation
// alone (swapping the viewers and back, copying one viewer into the other,
// resizing, zooming, panning, moving the window) must show the same numbers,
// and a mirror must keep their size. Checked on upright pictures, pictures
// turned by the viewer's rotate button or by the clip's own rotation
// metadata, and mirrored ones, drawing with the pointer as a user does.
#include "MovieAreaFixture.h"
#include "platform/DefaultsKeys.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>

#include <cstdlib>
#include <ostream>

using namespace movara;
using namespace movara::test;

namespace {

enum class Operation {
    Swap,
    SwapBack,
    CloneAtoB,
    CloneBtoA,
    Resize,
    ZoomIn,
    ZoomOut,
    Pan,
    WindowMove,
    Flip,
};

struct OperationCase
{
    Operation op;
    const char *name;
};

const OperationCase kOperations[] = {
    {Operation::Swap, "Swap"},
    {Operation::SwapBack, "SwapBack"},
    {Operation::CloneAtoB, "CloneAtoB"},
    {Operation::CloneBtoA, "CloneBtoA"},
    {Operation::Resize, "Resize"},
    {Operation::ZoomIn, "ZoomIn"},
    {Operation::ZoomOut, "ZoomOut"},
    {Operation::Pan, "Pan"},
    {Operation::WindowMove, "WindowMove"},
    {Operation::Flip, "Flip"},
};

// The picture the shapes are drawn over: a clip, the rotate button pressed
// some times (each press turns it a quarter clockwise), and optionally the
// flip command before drawing.
struct PictureCase
{
    const char *name;
    Fixture clip;
    int rotatePresses;
    bool flipped;
};

const PictureCase kPictures[] = {
    {"Upright", Fixture::H264BFrames, 0, false},
    {"Turned90", Fixture::H264BFrames, 1, false},
    {"Turned180", Fixture::H264BFrames, 2, false},
    {"Turned270", Fixture::H264BFrames, 3, false},
    {"Metadata90", Fixture::Rotate90, 0, false},
    {"Metadata270", Fixture::Rotate270, 0, false},
    {"Flipped", Fixture::H264BFrames, 0, true},
    {"Turned90Flipped", Fixture::H264BFrames, 1, true},
};

void PrintTo(const OperationCase &c, std::ostream *os)
{
    *os << c.name;
}

void PrintTo(const PictureCase &c, std::ostream *os)
{
    *os << c.name;
}

// The other viewer shows a picture of another shape, so that a shape laid
// out even briefly on the wrong viewer's geometry reads differently.
constexpr Fixture kOtherClip = Fixture::AnamorphicSar;

void mouse(QWidget *w, QEvent::Type type, QPointF pos)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void hover(QWidget *w, QPointF pos)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void drag(QWidget *w, QPointF from, QPointF to)
{
    mouse(w, QEvent::MouseButtonPress, from);
    mouse(w, QEvent::MouseMove, (from + to) / 2);
    mouse(w, QEvent::MouseMove, to);
    mouse(w, QEvent::MouseButtonRelease, to);
}

// The number a shape's label shows; fails the test when it has none.
qint64 labelNumber(const KLVShapeLayer &shape)
{
    if (!shape.label()) {
        ADD_FAILURE() << "shape " << shape.name().toStdString() << " has no label";
        return 0;
    }
    QString text = shape.label()->text;
    EXPECT_TRUE(text.endsWith(QChar(0x00B0))) << text.toStdString();
    text.chop(1);
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return n;
}

std::vector<qint64> labelNumbers(const KLVMovieView &view)
{
    std::vector<qint64> numbers;
    for (const auto &shape : view.drawingCanvas().shapes())
        numbers.push_back(labelNumber(*shape));
    return numbers;
}

std::vector<qint64> magnitudes(std::vector<qint64> numbers)
{
    for (qint64 &n : numbers)
        n = std::abs(n);
    return numbers;
}

class MeasurementInvariance
    : public MovieAreaTest,
      public testing::WithParamInterface<std::tuple<OperationCase, PictureCase>>
{
protected:
    void SetUp() override
    {
        MovieAreaTest::SetUp();
        // Finished lines keep their labels; signs show, so a label that
        // came back mirrored would be seen.
        defaults->setValue(defaults::kShowLineDegrees, true);
        defaults->setValue(defaults::kShowDegreeNegativeAmounts, true);
    }

    KLVMoviePlayerViewController *controller(bool leftSide) const
    {
        return leftSide ? area->leftController() : area->rightController();
    }

    void load(bool leftSide, Fixture clip)
    {
        const QString path = fixturePath(clip);
        VideoRef v = VideoRef::owned(KLVCDVideo::createDetached(path));
        const int r = leftSide
                          ? area->loadIntoLeftPlayerMovie(v, QUrl::fromLocalFile(path), 0, true)
                          : area->loadIntoRightPlayerMovie(v, QUrl::fromLocalFile(path), 0, true);
        ASSERT_EQ(r, 0);
        ASSERT_TRUE(waitSettled(*controller(leftSide)->movieView()));
    }

    void settleBoth()
    {
        ASSERT_TRUE(waitSettled(*area->leftController()->movieView()));
        ASSERT_TRUE(waitSettled(*area->rightController()->movieView()));
        QTest::qWait(10);
    }

    // A view position at fractions of the part of the picture on show.
    static QPointF at(const KLVMovieView &v, double fx, double fy)
    {
        const QRectF shown = QRectF(v.rect()).intersected(v.containerRect());
        return {shown.left() + fx * shown.width(), shown.top() + fy * shown.height()};
    }

    // A line rising to the right, one falling to the right and an angle.
    void drawShapes(KLVMovieView *v)
    {
        ASSERT_TRUE(perform(CommandId::setDrawingTool, 2));
        drag(v, at(*v, 0.3, 0.8), at(*v, 0.55, 0.25));
        drag(v, at(*v, 0.15, 0.35), at(*v, 0.85, 0.6));
        ASSERT_TRUE(perform(CommandId::setDrawingTool, 6));
        drag(v, at(*v, 0.7, 0.15), at(*v, 0.45, 0.7));
        hover(v, at(*v, 0.9, 0.85));
        mouse(v, QEvent::MouseButtonPress, at(*v, 0.9, 0.85));
        mouse(v, QEvent::MouseButtonRelease, at(*v, 0.9, 0.85));
        ASSERT_EQ(v->drawingCanvas().shapes().size(), 3u);
        ASSERT_EQ(v->drawingLayer(), nullptr) << "every shape is finished";
    }

    void flip(bool leftSide)
    {
        ASSERT_TRUE(perform(leftSide ? CommandId::flipLeftVideo : CommandId::flipRightVideo));
    }
};

TEST_P(MeasurementInvariance, LabelsReadTheSameAfterTheOperation)
{
    const auto &[operation, picture] = GetParam();
    // Copying A to B copies the right viewer into the left one; every other
    // operation starts from a drawing in the left viewer.
    const bool drawLeft = operation.op != Operation::CloneAtoB;
    ASSERT_NO_FATAL_FAILURE(load(drawLeft, picture.clip));
    ASSERT_NO_FATAL_FAILURE(load(!drawLeft, kOtherClip));
    KLVMoviePlayerViewController *c = controller(drawLeft);
    for (int i = 0; i < picture.rotatePresses; ++i)
        c->rotateButton()->click();
    if (picture.flipped) {
        ASSERT_NO_FATAL_FAILURE(flip(drawLeft));
    }
    // Enlarged first where the operation needs it: room to pan, and a level
    // to come down from (a portrait picture fills the viewer's height even
    // when it is fitted whole).
    if (operation.op == Operation::Pan)
        c->zoomSlider()->setValue(4);
    else if (operation.op == Operation::ZoomOut)
        c->zoomSlider()->setValue(3);

    ASSERT_NO_FATAL_FAILURE(drawShapes(c->movieView()));
    const std::vector<qint64> before = labelNumbers(*c->movieView());
    const QSizeF boundsBefore = c->movieView()->drawingCanvas().bounds();

    // Where the drawing is afterwards.
    KLVMovieView *after = c->movieView();
    switch (operation.op) {
    case Operation::Swap:
        ASSERT_TRUE(perform(CommandId::swapVideoPanes));
        ASSERT_NO_FATAL_FAILURE(settleBoth());
        after = controller(!drawLeft)->movieView();
        break;
    case Operation::SwapBack:
        ASSERT_TRUE(perform(CommandId::swapVideoPanes));
        ASSERT_NO_FATAL_FAILURE(settleBoth());
        ASSERT_TRUE(perform(CommandId::swapVideoPanes));
        ASSERT_NO_FATAL_FAILURE(settleBoth());
        break;
    case Operation::CloneAtoB:
        ASSERT_TRUE(perform(CommandId::cloneAtoB));
        ASSERT_NO_FATAL_FAILURE(settleBoth());
        after = controller(!drawLeft)->movieView();
        break;
    case Operation::CloneBtoA:
        ASSERT_TRUE(perform(CommandId::cloneBtoA));
        ASSERT_NO_FATAL_FAILURE(settleBoth());
        after = controller(!drawLeft)->movieView();
        break;
    case Operation::Resize:
        area->view()->resize(1400, 760);
        QTest::qWait(10);
        break;
    case Operation::ZoomIn:
        c->zoomSlider()->setValue(4);
        break;
    case Operation::ZoomOut:
        c->zoomSlider()->setValue(0);
        break;
    case Operation::Pan: {
        const QPointF offset = c->movieView()->scrollOffset();
        ASSERT_TRUE(perform(CommandId::setDrawingTool, 1));
        const QPointF centre = QRectF(c->movieView()->rect()).center();
        drag(c->movieView(), centre, centre + QPointF(-120, -90));
        ASSERT_NE(c->movieView()->scrollOffset(), offset) << "the hand tool panned";
        break;
    }
    case Operation::WindowMove:
        area->view()->move(area->view()->pos() + QPoint(160, 90));
        QTest::qWait(10);
        break;
    case Operation::Flip:
        ASSERT_NO_FATAL_FAILURE(flip(drawLeft));
        break;
    }

    if (operation.op == Operation::Resize || operation.op == Operation::ZoomIn ||
        operation.op == Operation::ZoomOut) {
        ASSERT_NE(c->movieView()->drawingCanvas().bounds(), boundsBefore) << "laid out anew";
    }
    ASSERT_EQ(after->drawingCanvas().shapes().size(), before.size());
    if (operation.op == Operation::Flip) {
        // A mirror may turn a line's sign, never its size.
        EXPECT_EQ(magnitudes(labelNumbers(*after)), magnitudes(before));
    } else {
        EXPECT_EQ(labelNumbers(*after), before);
    }
    if (operation.op == Operation::CloneAtoB || operation.op == Operation::CloneBtoA) {
        // The original stays as it was beside its copy.
        EXPECT_EQ(labelNumbers(*c->movieView()), before);
    }
    // Laid out again at another size, the numbers still hold.
    area->view()->resize(area->view()->size() + QSize(-170, 130));
    QTest::qWait(10);
    if (operation.op == Operation::Flip) {
        EXPECT_EQ(magnitudes(labelNumbers(*after)), magnitudes(before));
    } else {
        EXPECT_EQ(labelNumbers(*after), before);
    }
}

std::string caseName(const testing::TestParamInfo<MeasurementInvariance::ParamType> &param)
{
    return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).name;
}

INSTANTIATE_TEST_SUITE_P(OperationsAndPictures, MeasurementInvariance,
                         testing::Combine(testing::ValuesIn(kOperations),
                                          testing::ValuesIn(kPictures)),
                         caseName);

} // namespace
