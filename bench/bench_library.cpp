// Speed of one pass of the library search filter: the whole tree the library
// pane would show with every row expanded, for a name word, a view code and
// the picture keyword, over a store of 10,000 videos in 500 folders (250 model
// folders and 250 other folders of 20 videos each; every fifth video a still
// image, view codes spread over four camera views). The store is written to a
// temporary data bundle and read back, so the records are those a started
// program holds.
//
// Each benchmark times every pass and reports the median and 99th percentile
// in milliseconds and how many items the pass showed. Still images are told
// apart by file name here (the files are not written): the figures measure the
// filter, not MIME sniffing, whose answer each video caches on first use.

#include "library/LibrarySearchFilter.h"

#include "store/KLVCDModel.h"
#include "store/KLVCDOtherFolder.h"
#include "store/KLVCDVideo.h"
#include "store/KLVCDVideoGroup.h"
#include "store/KLVStoreStack.h"
#include "store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace movara;

namespace {

constexpr int kFolders = 500;
constexpr int kVideosPerFolder = 20;
const LibrarySearchQuery::ViewCodes kViewCodes = {{"FO", 1}, {"DL", 2}, {"OH", 3}, {"TV", 4}};
const char *const kSwings[] = {"Driver", "Iron", "Wedge", "Putter", "Hybrid"};

class BenchLibrary
{
public:
    BenchLibrary()
    {
        KLVCDVideo::setImageFileTest(
            [](const QString &path) { return path.endsWith(QLatin1String(".jpg")); });
        const QString bundle = m_dir.filePath("Movara Data.movaradata");
        {
            KLVStoreStack writer(bundle);
            build(*writer.managedObjectContext());
        }
        m_stack = std::make_unique<KLVStoreStack>(bundle);
        for (auto *g : m_stack->managedObjectContext()->fetchObjects<KLVCDVideoGroup>())
            m_roots.append(g);
        LibrarySearchFilter::sortForDisplay(m_roots);
    }

    const QList<KLVCDSourceListItem *> &roots() const { return m_roots; }

private:
    static void build(ManagedObjectContext &context)
    {
        const QStringList titles = {KLVCDVideoGroup::studentsTitle(),
                                    KLVCDVideoGroup::modelsTitle(), KLVCDVideoGroup::otherTitle()};
        QList<KLVCDVideoGroup *> groups;
        for (int i = 0; i < titles.size(); ++i) {
            auto *g = context.insertNewObject<KLVCDVideoGroup>();
            g->setTitle(titles[i]);
            g->setBundlePath(titles[i]);
            g->setSortString(QString::number(i));
            groups.append(g);
        }
        int serial = 0;
        for (int f = 0; f < kFolders; ++f) {
            const bool model = f % 2 == 0;
            auto *folder =
                model ? static_cast<KLVCDSourceListItem *>(context.insertNewObject<KLVCDModel>())
                      : context.insertNewObject<KLVCDOtherFolder>();
            const QString name = QStringLiteral("Player %1").arg(f, 3, 10, QLatin1Char('0'));
            folder->setTitle(name);
            folder->setSortString(name);
            folder->setBundlePath((model ? titles[1] : titles[2]) + "/" + name);
            folder->setObject(QStringLiteral("group"), model ? groups[1] : groups[2]);
            for (int v = 0; v < kVideosPerFolder; ++v, ++serial) {
                auto *video = context.insertNewObject<KLVCDVideo>();
                const bool image = serial % 5 == 0;
                const QString title = QStringLiteral("%1 swing %2 take %3")
                                          .arg(kSwings[serial % 5])
                                          .arg(serial)
                                          .arg(v);
                video->setTitle(title);
                video->setSortString(title);
                video->setFileName(
                    QStringLiteral("clip%1.%2").arg(serial).arg(image ? "jpg" : "mp4"));
                video->setBundlePath(folder->bundlePath() + "/" + video->fileName());
                video->setValue(QStringLiteral("metadataViewID"), (serial % 4) + 1);
                video->setObject(model ? QStringLiteral("model") : QStringLiteral("otherFolder"),
                                 folder);
            }
        }
        context.save();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<KLVStoreStack> m_stack;
    QList<KLVCDSourceListItem *> m_roots;
};

BenchLibrary &library()
{
    static BenchLibrary instance;
    return instance;
}

double percentile(std::vector<double> sorted, double p)
{
    std::sort(sorted.begin(), sorted.end());
    const size_t i = std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5));
    return sorted[i];
}

void filterPass(benchmark::State &state, const char *text)
{
    const BenchLibrary &lib = library();
    const LibrarySearchFilter filter(LibrarySearchQuery(QString::fromUtf8(text), kViewCodes), {});
    // One untimed pass: each video answers isImage once and caches it.
    qsizetype shown = filter.shownItems(lib.roots()).size();
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QList<KLVCDSourceListItem *> items = filter.shownItems(lib.roots());
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(items.data());
        shown = items.size();
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["max_ms"] = percentile(ms, 1.0);
    state.counters["shown_items"] = double(shown);
    state.counters["passes"] = double(ms.size());
}

void BM_FilterNameWord(benchmark::State &state)
{
    filterPass(state, "driver");
}
void BM_FilterViewCode(benchmark::State &state)
{
    filterPass(state, "DL");
}
void BM_FilterPictures(benchmark::State &state)
{
    filterPass(state, "PIC");
}

BENCHMARK(BM_FilterNameWord)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();
BENCHMARK(BM_FilterViewCode)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();
BENCHMARK(BM_FilterPictures)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
