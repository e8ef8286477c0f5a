/*
 * These tests run SourceListControl over a fake tree of three groups whose rows are listed below.
 * The checks cover unselectable group rows, arrow-key and mouse selection that skips groups,
 * delegate callbacks routed from the control's notifications, always-expanded groups, how a reload
 * repairs the selection, badge text, icon scaling, painting, and context menus. Every test starts
 * with the tree fully expanded and the control shown, so rows have on-screen geometry. Painting
 * tests sample grabbed pixels, scaled by the device pixel ratio.
 */
#include "library/SourceListControl.h"

#include "SourceListFakes.h"
#include "library/SourceListModel.h"
#include "platform/NotificationCenter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace movara {
namespace {

using test::FakeDataSource;
using test::RecordingDelegate;

// Rows once expanded:  0 MODELS  1 Ada  2 Ben  3 STUDENTS  4 Cy  5 Dee  6 Lesson  7 FOLDERS
class SourceListControlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The fake tree is built before it is attached. Setting the data source comes before
        // expandAll, which needs rows to exist.
        test::FakeNode *models = m_source.root.add(QStringLiteral("MODELS"));
        models->add(QStringLiteral("Ada"));
        models->add(QStringLiteral("Ben"));
        test::FakeNode *students = m_source.root.add(QStringLiteral("STUDENTS"));
        students->add(QStringLiteral("Cy"));
        test::FakeNode *dee = students->add(QStringLiteral("Dee"));
        dee->add(QStringLiteral("Lesson"));
        m_source.root.add(QStringLiteral("FOLDERS"));
        m_control.resize(260, 220);
        m_control.setDataSource(&m_source);
        m_control.expandAll();
        m_control.show();
        // Waiting for the window to be exposed gives visualRect real geometry, so mouse clicks
        // land on rows.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_control));
    }

    QStringList titles(const QList<int> &rows)
    {
        QStringList result;
        // Each row's item is cast back to the fake node to read its title.
        for (int row : rows)
            result << static_cast<test::FakeNode *>(m_control.itemAtRow(row))->title;
        return result;
    }
    QStringList selectedTitles() { return titles(m_control.selectedRowIndexes()); }
    void select(const QString &title)
    {
        // This replaces the selection with the single row of the titled item. It relies on the
        // item being visible.
        m_control.selectRowIndexes({m_control.rowForItem(m_source.item(title))}, false);
    }
    QPoint centreOfRow(int row)
    {
        return m_control.visualRect(m_control.indexForRow(row)).center();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&m_control, key, modifiers);
    }

    // The control takes the centre by reference in its initialiser. Members are built in
    // declaration order, so the centre must be declared first.
    NotificationCenter m_center;
    FakeDataSource m_source;
    SourceListControl m_control{m_center};
};

TEST_F(SourceListControlTest, LevelZeroRowsAreGroupsThatCannotBeSelectedOrEdited)
{
    // Three groups are at level 0, and all eight rows are visible because the tree is fully
    // expanded.
    EXPECT_EQ(m_control.numberOfGroups(), 3);
    EXPECT_EQ(m_control.numberOfRows(), 8);
    const SourceListModel *model = m_control.sourceListModel();
    struct Case
    {
        const char *title;
        bool group;
        int level;
    };
    const Case cases[] = {
        {"MODELS", true, 0}, {"Ada", false, 1}, {"FOLDERS", true, 0}, {"Lesson", false, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        SourceListItem item = m_source.item(QString::fromLatin1(c.title));
        EXPECT_EQ(m_control.isGroupItem(item), c.group);
        EXPECT_EQ(m_control.levelForItem(item), c.level);
        const Qt::ItemFlags flags = model->flags(model->indexForItem(item));
        EXPECT_EQ(bool(flags & Qt::ItemIsSelectable), !c.group);
        EXPECT_EQ(bool(flags & Qt::ItemIsEditable), !c.group);
    }
    // Renaming a group is refused. Renaming Ada is accepted and reaches the data source as exactly
    // one recorded edit carrying the new text.
    EXPECT_FALSE(m_control.sourceListModel()->setData(
        model->indexForItem(m_source.item(QStringLiteral("MODELS"))), QStringLiteral("X")));
    EXPECT_TRUE(m_control.sourceListModel()->setData(
        model->indexForItem(m_source.item(QStringLiteral("Ada"))), QStringLiteral("Ava")));
    ASSERT_EQ(m_source.edits.size(), 1u);
    EXPECT_EQ(m_source.edits[0].second.toString(), QStringLiteral("Ava"));
}

TEST_F(SourceListControlTest, ClickingAGroupSelectsNothing)
{
    // Row 0 is MODELS. A click on it selects nothing.
    QTest::mouseClick(m_control.viewport(), Qt::LeftButton, {}, centreOfRow(0));
    EXPECT_TRUE(m_control.selectedRowIndexes().isEmpty());

    QTest::mouseClick(m_control.viewport(), Qt::LeftButton, {}, centreOfRow(2));
    EXPECT_EQ(selectedTitles(), QStringList{QStringLiteral("Ben")});
    // A group is never part of the selection; the request leaves it as it was.
    QTest::mouseClick(m_control.viewport(), Qt::LeftButton, {}, centreOfRow(3));
    EXPECT_EQ(selectedTitles(), QStringList{QStringLiteral("Ben")});
}

TEST_F(SourceListControlTest, MultipleSelectionLeavesGroupsOut)
{
    QTest::mouseClick(m_control.viewport(), Qt::LeftButton, {}, centreOfRow(1));
    // A Shift-click from Ada to Dee covers rows 1 to 5, but STUDENTS at row 3 is left out. The
    // Ctrl-click then toggles Ben (row 2) off.
    QTest::mouseClick(m_control.viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOfRow(5));
    EXPECT_EQ(m_control.selectedRowIndexes(), (QList<int>{1, 2, 4, 5}));
    QTest::mouseClick(m_control.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOfRow(2));
    EXPECT_EQ(m_control.selectedRowIndexes(), (QList<int>{1, 4, 5}));

    // In this request rows 0 and 7 are groups, so only Lesson at row 6 is kept. Passing true adds
    // row 2 to it.
    m_control.selectRowIndexes({0, 6, 7}, false);
    EXPECT_EQ(selectedTitles(), QStringList{QStringLiteral("Lesson")});
    m_control.selectRowIndexes({2}, true);
    EXPECT_EQ(m_control.selectedRowIndexes(), (QList<int>{2, 6}));
    // A request made only of a group row is ignored, so the selection stays {2, 6}.
    m_control.selectRowIndexes({3}, false);
    EXPECT_EQ(m_control.selectedRowIndexes(), (QList<int>{2, 6}));
    m_control.selectRowIndexes({}, false);
    EXPECT_TRUE(m_control.selectedRowIndexes().isEmpty());
}

TEST_F(SourceListControlTest, EmptySelectionRequestIgnoredWhenNotAllowed)
{
    m_control.setAllowsEmptySelection(false);
    select(QStringLiteral("Cy"));
    // With empty selection disallowed, neither an empty request nor clearSelection removes the
    // selection.
    m_control.selectRowIndexes({}, false);
    EXPECT_EQ(selectedTitles(), QStringList{QStringLiteral("Cy")});
    m_control.clearSelection();
    EXPECT_EQ(selectedTitles(), QStringList{QStringLiteral("Cy")});
}

TEST_F(SourceListControlTest, UpAndDownSkipGroupRows)
{
    struct Case
    {
        const char *from;
        Qt::Key key;
        const char *to;
    };
    // Arrows jump over group rows: Ben goes down to Cy and Cy goes up to Ben. At the ends nothing
    // moves, because Ada has only MODELS above it and Lesson has only FOLDERS below it.
    const Case cases[] = {
        {"Ben", Qt::Key_Down, "Cy"},     {"Cy", Qt::Key_Up, "Ben"},
        {"Ada", Qt::Key_Up, "Ada"},      {"Lesson", Qt::Key_Down, "Lesson"},
        {"Dee", Qt::Key_Down, "Lesson"}, {"Ada", Qt::Key_Down, "Ben"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        select(QString::fromLatin1(c.from));
        press(c.key);
        EXPECT_EQ(selectedTitles(), QStringList{QString::fromLatin1(c.to)});
    }
}

TEST_F(SourceListControlTest, ShiftArrowExtendsWithoutTakingGroups)
{
    select(QStringLiteral("Ben"));
    // Ben is selected again after the current index is moved, so the extension starts from Ben
    // alone. Two Shift-Downs then reach the STUDENTS row, which is never added.
    m_control.setCurrentIndex(m_control.indexForRow(2));
    select(QStringLiteral("Ben"));
    press(Qt::Key_Down, Qt::ShiftModifier);
    press(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_FALSE(m_control.selectedRowIndexes().contains(3));
    EXPECT_TRUE(m_control.selectedRowIndexes().contains(2));
}

TEST_F(SourceListControlTest, DeleteAndBackspacePostTheSelectedRows)
{
    QList<Notification> posted;
    // A null owner is used here, so the observer lives as long as the centre.
    m_center.addObserver(nullptr, QString::fromLatin1(SourceListControl::kDeleteKeyPressedOnRows),
                         [&posted](const Notification &n) { posted.append(n); });
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        SCOPED_TRACE(key);
        posted.clear();
        m_control.clearSelection();
        press(key);
        // Each of the two keys is tried, first with an empty selection and then with two rows
        // selected.
        EXPECT_TRUE(posted.isEmpty()) << "no selection, no notification";

        m_control.selectRowIndexes({2, 5}, false);
        press(key);
        ASSERT_EQ(posted.size(), 1);
        EXPECT_EQ(posted[0].object.value<QObject *>(), &m_control);
        // The notification comes from the control itself, lists the selected rows in order, and
        // leaves the selection as it was.
        EXPECT_EQ(posted[0].userInfo.value(QStringLiteral("rows")).toList(), (QVariantList{2, 5}));
        EXPECT_EQ(m_control.selectedRowIndexes(), (QList<int>{2, 5}));
    }
}

TEST_F(SourceListControlTest, DelegateReceivesOnlyTheHandlersItImplements)
{
    RecordingDelegate partial;
    // Only the two implemented handlers are called. The collapse and the expand below reach no
    // callback.
    partial.implemented = {SourceListHandler::SelectionDidChange,
                           SourceListHandler::DeleteKeyPressedOnRows};
    m_control.setDelegate(&partial);
    select(QStringLiteral("Ada"));
    press(Qt::Key_Delete);
    m_control.collapseItem(m_source.item(QStringLiteral("STUDENTS")));
    m_control.expandItem(m_source.item(QStringLiteral("STUDENTS")));
    EXPECT_EQ(partial.kinds(),
              (std::vector<SourceListHandler>{SourceListHandler::SelectionDidChange,
                                              SourceListHandler::DeleteKeyPressedOnRows}));

    // A notification of the same name from another sender is not delivered.
    m_center.post(QString::fromLatin1(SourceListControl::kSelectionDidChange));
    EXPECT_EQ(partial.calls.size(), 2u);

    RecordingDelegate full;
    // This loop enables every handler from the first value up to DeleteKeyPressedOnRows.
    for (int h = 0; h <= int(SourceListHandler::DeleteKeyPressedOnRows); ++h)
        full.implemented.push_back(SourceListHandler(h));
    m_control.setDelegate(&full);
    select(QStringLiteral("Ben"));
    m_control.collapseItem(m_source.item(QStringLiteral("STUDENTS")));
    m_control.expandItem(m_source.item(QStringLiteral("STUDENTS")));
    EXPECT_EQ(partial.calls.size(), 2u) << "the replaced delegate hears nothing more";
    // Selecting Ben produces the changing and changed callbacks. The collapse and the expand each
    // produce a will and a did callback, making six in order.
    EXPECT_EQ(full.kinds(),
              (std::vector<SourceListHandler>{
                  SourceListHandler::SelectionIsChanging, SourceListHandler::SelectionDidChange,
                  SourceListHandler::ItemWillCollapse, SourceListHandler::ItemDidCollapse,
                  SourceListHandler::ItemWillExpand, SourceListHandler::ItemDidExpand}));
    // Call 2 is ItemWillCollapse. Its user info carries the STUDENTS item under the "NSObject"
    // key.
    EXPECT_EQ(full.calls[2].second.userInfo.value(QStringLiteral("NSObject")).value<void *>(),
              m_source.item(QStringLiteral("STUDENTS")));

    // Once the delegate is cleared, further selection changes reach no delegate at all.
    m_control.setDelegate(nullptr);
    select(QStringLiteral("Cy"));
    EXPECT_EQ(full.calls.size(), 6u);
}

TEST_F(SourceListControlTest, AlwaysExpandedGroupsOpenOnReloadAndNeverCollapse)
{
    RecordingDelegate delegate;
    SourceListItem students = m_source.item(QStringLiteral("STUDENTS"));
    delegate.alwaysExpanded[students] = true;
    // Everything is collapsed before the delegate is set. The reload then reopens only the
    // always-expanded group, and MODELS stays closed.
    m_control.collapseAll();
    m_control.setDelegate(&delegate);
    m_control.reloadData();
    EXPECT_TRUE(m_control.isItemExpanded(students));
    EXPECT_FALSE(m_control.isItemExpanded(m_source.item(QStringLiteral("MODELS"))));
    // A collapse is refused both through collapseItem and through the tree view's own collapse
    // taking a model index.
    m_control.collapseItem(students);
    EXPECT_TRUE(m_control.isItemExpanded(students));
    m_control.collapse(m_control.sourceListModel()->indexForItem(students));
    EXPECT_TRUE(m_control.isItemExpanded(students));
}

// One reload scenario: the row selected before the reload, the titles removed from the tree, and
// the titles expected to be selected afterwards.
struct ReloadCase
{
    const char *name;
    const char *selected;
    std::vector<const char *> removed; // titles removed before the reload
    QStringList expected;
};

TEST_F(SourceListControlTest, ReloadMovesASelectionOffGroupRows)
{
    const ReloadCase cases[] = {
        {"unchanged rows keep the selection", "Ben", {}, {QStringLiteral("Ben")}},
        // Ben (row 2) removed: row 2 is now STUDENTS, the walk finds Ada.
        {"group under the selection walks up", "Ben", {"Ben"}, {QStringLiteral("Ada")}},
        // Ada and Ben removed: row 1 is STUDENTS, only MODELS above: cleared.
        {"no row above clears", "Ada", {"Ada", "Ben"}, {}},
        // Selection beyond the end after the reload: dropped.
        {"rows past the end are dropped", "Lesson", {"Cy", "Dee"}, {}},
    };
    for (const ReloadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The tree is rebuilt for each case, because the previous case removed nodes from it.
        m_source.root.children.clear();
        test::FakeNode *models = m_source.root.add(QStringLiteral("MODELS"));
        models->add(QStringLiteral("Ada"));
        models->add(QStringLiteral("Ben"));
        test::FakeNode *students = m_source.root.add(QStringLiteral("STUDENTS"));
        students->add(QStringLiteral("Cy"));
        students->add(QStringLiteral("Dee"))->add(QStringLiteral("Lesson"));
        m_source.root.add(QStringLiteral("FOLDERS"));
        m_control.reloadData();
        m_control.expandAll();
        select(QString::fromLatin1(c.selected));
        // Removal looks only at each group's direct children, so removing Dee also takes away the
        // Lesson below it. In the last case the rows become MODELS, Ada, Ben, STUDENTS, FOLDERS,
        // and Lesson's old row 6 lies past the end.
        for (const char *title : c.removed) {
            for (auto &group : m_source.root.children)
                std::erase_if(group->children, [title](const auto &n) {
                    return n->title == QString::fromLatin1(title);
                });
        }
        m_control.reloadData();
        EXPECT_EQ(selectedTitles(), c.expected);
    }
}

TEST_F(SourceListControlTest, ReloadWithoutEmptySelectionSelectsTheFirstNonGroupRow)
{
    m_control.setAllowsEmptySelection(false);
    // clearSelection is ignored while empty selection is disallowed. The reload must still leave
    // exactly one row selected, and not a group row.
    m_control.clearSelection();
    m_control.reloadData();
    m_control.expandAll();
    EXPECT_EQ(m_control.selectedRowIndexes().size(), 1);
    EXPECT_FALSE(m_control.isGroupRow(m_control.selectedRowIndexes().first()));
}

TEST_F(SourceListControlTest, BadgeTextPrefersTheStringThenTheNumber)
{
    test::FakeNode *ada = m_source.root.find(QStringLiteral("Ada"));
    const SourceListModel *model = m_control.sourceListModel();
    const QModelIndex index = model->indexForItem(ada);
    // With no badge, the text is empty.
    EXPECT_FALSE(model->hasBadge(index));
    EXPECT_EQ(model->badgeText(index), QString());
    ada->hasBadge = true;
    // A badge with no number set shows the fake node's default value, the largest qint64, printed
    // in full.
    EXPECT_EQ(model->badgeText(index), QString::number(std::numeric_limits<qint64>::max()));
    ada->badgeValue = 12;
    EXPECT_EQ(model->badgeText(index), QStringLiteral("12"));
    // An owner that answers text badges wins over the number, and its "none"
    // is a badge without text.
    m_source.textBadges = true;
    // Once the owner answers text badges, the number 12 is ignored. An empty string then gives an
    // empty text, and clearing hasBadge empties it again.
    EXPECT_EQ(model->badgeText(index), QString());
    ada->badgeString = QStringLiteral("new");
    EXPECT_EQ(model->badgeText(index), QStringLiteral("new"));
    ada->hasBadge = false;
    EXPECT_EQ(model->badgeText(index), QString());
}

TEST_F(SourceListControlTest, IconSizeIsScaledDownToTheRowHeight)
{
    // 40x20 is kept, while 60x40 is halved to 30x20. The icon is scaled to a height of 20 with its
    // aspect ratio kept.
    EXPECT_EQ(m_control.iconSize(), QSize(16, 16));
    m_control.setIconSize(QSize(40, 20));
    EXPECT_EQ(m_control.iconSize(), QSize(40, 20));
    m_control.setIconSize(QSize(60, 40));
    EXPECT_EQ(m_control.iconSize(), QSize(30, 20));
}

QColor pixelIn(const QImage &image, const QPoint &p)
{
    return image.pixelColor(p);
}

// Each colour channel is compared within the tolerance, and alpha is ignored.
bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST_F(SourceListControlTest, GradientAndBadgesArePainted)
{
    // Cy's gradient runs from red at the bottom to blue at the top. It also serves as the fill of
    // Cy's badge below.
    const QColor bottom(200, 30, 30), top(30, 30, 200);
    test::FakeNode *cy = m_source.root.find(QStringLiteral("Cy"));
    cy->gradient = QGradientStops{{0.0, bottom}, {1.0, top}};
    cy->hasBadge = true;
    cy->badgeValue = 3;
    test::FakeNode *ada = m_source.root.find(QStringLiteral("Ada"));
    ada->hasBadge = true;
    ada->badgeValue = 5;
    QPixmap icon(16, 16);
    icon.fill(Qt::green);
    ada->icon = QIcon(icon);
    m_control.reloadData();
    m_control.expandAll();
    // Ben is selected so that neither of the sampled rows, Ada and Cy, is painted in the selected
    // style.
    select(QStringLiteral("Ben"));

    const QImage image = m_control.viewport()->grab().toImage();
    // When the environment variable names a folder, the grab is saved there for inspection.
    if (!qEnvironmentVariableIsEmpty("MOVARA_SCREENSHOT_DIR"))
        image.save(qEnvironmentVariable("MOVARA_SCREENSHOT_DIR") + "/source-list.png");
    const qreal dpr = image.devicePixelRatio();
    // Points are given in viewport coordinates and scaled by the device pixel ratio, because the
    // grab is taken in device pixels.
    auto at = [&](int x, int y) {
        return pixelIn(image, QPoint(qRound(x * dpr), qRound(y * dpr)));
    };

    // The gradient spans the whole row, bottom colour low, top colour high.
    const QRect row = m_control.visualRect(m_control.indexForRow(4));
    const int midX = m_control.viewport()->width() / 2;
    // Samples are taken 2 pixels inside the row, where the gradient has not quite reached its end
    // colour. That is why the tolerance is 60.
    EXPECT_TRUE(near(at(midX, row.bottom() - 2), bottom, 60))
        << at(midX, row.bottom() - 2).name().toStdString();
    EXPECT_TRUE(near(at(midX, row.top() + 2), top, 60))
        << at(midX, row.top() + 2).name().toStdString();
    // Rounded: the row's very corner stays unpainted.
    EXPECT_FALSE(near(at(0, row.top()), bottom, 80) || near(at(0, row.top()), top, 80));

    // Ada's badge in the default colour, at least 28 wide, 5 in from the right.
    const QRect adaRow = m_control.visualRect(m_control.indexForRow(1));
    // With the minimum width of 28, both right-2 and right-26 fall inside the badge, while right+3
    // falls beyond its edge.
    const int right = adaRow.right() - 5;
    EXPECT_TRUE(near(at(right - 2, adaRow.center().y()), QColor(111, 123, 150)));
    EXPECT_TRUE(near(at(right - 26, adaRow.center().y()), QColor(111, 123, 150)));
    EXPECT_FALSE(near(at(right + 3, adaRow.center().y()), QColor(111, 123, 150)));
    // Ada's icon.
    EXPECT_TRUE(near(at(adaRow.left() + 8, adaRow.center().y()), Qt::green));

    // Cy's badge is painted with the gradient instead.
    const QRect cyRow = m_control.visualRect(m_control.indexForRow(4));
    const QColor cyBadge = at(cyRow.right() - 7, cyRow.center().y());
    EXPECT_FALSE(near(cyBadge, QColor(111, 123, 150)));
    // The gradient's green channel is 30 at both ends, so red plus blue must clearly dominate.
    EXPECT_GT(cyBadge.red() + cyBadge.blue(), 3 * cyBadge.green());
}

TEST_F(SourceListControlTest, SelectedRowShowsAWhiteBadge)
{
    test::FakeNode *ada = m_source.root.find(QStringLiteral("Ada"));
    ada->hasBadge = true;
    ada->badgeString = QStringLiteral("1");
    m_source.textBadges = true;
    m_control.reloadData();
    m_control.expandAll();
    // Ada is selected and has a text badge. A pixel 3 inside the badge's right edge must then be
    // white.
    select(QStringLiteral("Ada"));
    const QImage image = m_control.viewport()->grab().toImage();
    if (!qEnvironmentVariableIsEmpty("MOVARA_SCREENSHOT_DIR"))
        image.save(qEnvironmentVariable("MOVARA_SCREENSHOT_DIR") + "/source-list-selected.png");
    const qreal dpr = image.devicePixelRatio();
    const QRect adaRow = m_control.visualRect(m_control.indexForRow(1));
    const QPoint edge(qRound((adaRow.right() - 5 - 3) * dpr), qRound(adaRow.center().y() * dpr));
    EXPECT_TRUE(near(image.pixelColor(edge), Qt::white))
        << image.pixelColor(edge).name().toStdString();
}

TEST_F(SourceListControlTest, DelegateAnswersShapeRowsSelectionAndExpansion)
{
    RecordingDelegate delegate;
    delegate.implemented = {SourceListHandler::ItemWillExpand};
    SourceListItem ada = m_source.item(QStringLiteral("Ada"));
    SourceListItem cy = m_source.item(QStringLiteral("Cy"));
    SourceListItem dee = m_source.item(QStringLiteral("Dee"));
    // Only Ada gets a custom height. Every other row keeps the default height.
    delegate.heights[ada] = 34;
    delegate.refuseExpand.insert(dee);
    delegate.unselectable.insert(cy);
    m_control.setDelegate(&delegate);
    m_control.reloadData();
    m_control.expandAll();
    m_control.collapseItem(dee);

    EXPECT_EQ(m_control.visualRect(m_control.indexForRow(1)).height(), 34);
    EXPECT_EQ(m_control.visualRect(m_control.indexForRow(2)).height(),
              SourceListControl::kDefaultRowHeight);

    delegate.calls.clear();
    // The refused expansion leaves Dee closed and records no call, even though ItemWillExpand is
    // implemented.
    m_control.expandItem(dee);
    EXPECT_FALSE(m_control.isItemExpanded(dee));
    EXPECT_TRUE(delegate.calls.empty());

    // Cy is unselectable, so clicking it leaves the selection empty.
    QTest::mouseClick(m_control.viewport(), Qt::LeftButton, {},
                      centreOfRow(m_control.rowForItem(cy)));
    EXPECT_TRUE(m_control.selectedRowIndexes().isEmpty());

    // The owner rewrites a user's proposal: only its first row is kept.
    delegate.proposal = [](const QList<int> &rows) -> std::optional<QList<int>> {
        return rows.mid(0, 1);
    };
    select(QStringLiteral("Ada"));
    // The Shift-click proposes the rows from Ada to Dee. The delegate keeps only the first, so Ada
    // stays the sole selection.
    QTest::mouseClick(m_control.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      centreOfRow(m_control.rowForItem(dee)));
    EXPECT_EQ(selectedTitles(), QStringList{QStringLiteral("Ada")});
    m_control.setDelegate(nullptr);
}

TEST_F(SourceListControlTest, DisclosureClicksAndArrowKeysGoThroughTheRules)
{
    RecordingDelegate delegate;
    delegate.implemented = {SourceListHandler::ItemWillCollapse, SourceListHandler::ItemDidCollapse,
                            SourceListHandler::ItemWillExpand, SourceListHandler::ItemDidExpand};
    SourceListItem models = m_source.item(QStringLiteral("MODELS"));
    SourceListItem students = m_source.item(QStringLiteral("STUDENTS"));
    delegate.alwaysExpanded[models] = true;
    m_control.setDelegate(&delegate);
    // The click lands half an indentation to the left of the cell, on the disclosure triangle.
    auto clickDisclosure = [this](SourceListItem item) {
        const QRect cell = m_control.visualRect(m_control.sourceListModel()->indexForItem(item));
        QTest::mouseClick(m_control.viewport(), Qt::LeftButton, {},
                          QPoint(cell.left() - m_control.indentation() / 2, cell.center().y()));
    };

    clickDisclosure(students);
    EXPECT_FALSE(m_control.isItemExpanded(students));
    clickDisclosure(students);
    EXPECT_TRUE(m_control.isItemExpanded(students));
    // MODELS is always expanded, so clicking its triangle changes nothing and records no callback.
    // That leaves four calls from STUDENTS.
    clickDisclosure(models);
    EXPECT_TRUE(m_control.isItemExpanded(models));
    EXPECT_EQ(delegate.kinds(), (std::vector<SourceListHandler>{SourceListHandler::ItemWillCollapse,
                                                                SourceListHandler::ItemDidCollapse,
                                                                SourceListHandler::ItemWillExpand,
                                                                SourceListHandler::ItemDidExpand}));

    // Left and Right on the selected item with children.
    SourceListItem dee = m_source.item(QStringLiteral("Dee"));
    select(QStringLiteral("Dee"));
    // The current index must be on Dee for Left and Right to collapse and expand it. These add
    // four more calls, for eight in total.
    m_control.setCurrentIndex(m_control.sourceListModel()->indexForItem(dee));
    press(Qt::Key_Left);
    EXPECT_FALSE(m_control.isItemExpanded(dee));
    press(Qt::Key_Right);
    EXPECT_TRUE(m_control.isItemExpanded(dee));
    EXPECT_EQ(delegate.calls.size(), 8u);
    m_control.setDelegate(nullptr);
}

TEST_F(SourceListControlTest, ContextMenuComesFromTheDelegateOrTheControl)
{
    RecordingDelegate delegate;
    m_control.setDelegate(&delegate);
    QMenu own;
    own.addAction(QStringLiteral("Own"));
    QMenu offered;
    offered.addAction(QStringLiteral("Offered"));
    m_control.setFallbackMenu(&own);

    struct Case
    {
        const char *name;
        QMenu *fromDelegate;
        QMenu *expected;
    };
    const Case cases[] = {{"delegate's menu", &offered, &offered},
                          {"no answer: the control's menu", nullptr, &own}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delegate.menu = c.fromDelegate;
        delegate.menuItems.clear();
        QMenu *shown = nullptr;
        for (QMenu *m : {&own, &offered}) {
            // Each menu records itself when it is about to show, and a zero-time timer closes it,
            // so the menu's event loop returns to the test.
            QObject::connect(m, &QMenu::aboutToShow, &m_control, [&shown, m] {
                shown = m;
                QTimer::singleShot(0, m, &QMenu::close);
            });
        }
        const QPoint pos = centreOfRow(1);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos,
                                m_control.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(m_control.viewport(), &event);
        EXPECT_EQ(shown, c.expected);
        // The delegate is asked exactly once per event, with the clicked row's item (Ada), whether
        // or not its menu is used.
        ASSERT_EQ(delegate.menuItems.size(), 1u);
        EXPECT_EQ(delegate.menuItems[0], m_source.item(QStringLiteral("Ada")));
        // Disconnecting keeps the next case's connections from piling onto these.
        QObject::disconnect(&own, nullptr, &m_control, nullptr);
        QObject::disconnect(&offered, nullptr, &m_control, nullptr);
    }
    m_control.setDelegate(nullptr);
}

TEST_F(SourceListControlTest, AlwaysExpandedGroupShowsNoDisclosureTriangle)
{
    RecordingDelegate delegate;
    delegate.alwaysExpanded[m_source.item(QStringLiteral("MODELS"))] = true;
    m_control.setDelegate(&delegate);
    m_control.reloadData();
    m_control.expandAll();
    const QImage image = m_control.viewport()->grab().toImage();
    if (!qEnvironmentVariableIsEmpty("MOVARA_SCREENSHOT_DIR"))
        image.save(qEnvironmentVariable("MOVARA_SCREENSHOT_DIR") + "/source-list-groups.png");
    const qreal dpr = image.devicePixelRatio();
    // The reference colour is the top-left pixel, which lies in MODELS' branch area, the area the
    // test expects to be empty.
    const QColor background = image.pixelColor(0, 0);
    // This counts pixels that differ from the background anywhere to the left of the row's cell,
    // which is the indentation and triangle area.
    auto branchInk = [&](int row) {
        const QRect cell = m_control.visualRect(m_control.indexForRow(row));
        int ink = 0;
        for (int x = 0; x < cell.left(); ++x) {
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                if (image.pixelColor(qRound(x * dpr), qRound(y * dpr)) != background)
                    ++ink;
            }
        }
        return ink;
    };
    EXPECT_EQ(branchInk(0), 0) << "MODELS is always expanded";
    EXPECT_GT(branchInk(3), 0) << "STUDENTS shows its triangle";
    m_control.setDelegate(nullptr);
}

} // namespace
} // namespace movara
