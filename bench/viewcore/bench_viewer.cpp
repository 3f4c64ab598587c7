// The image viewer's costs: presenting and painting a frame with overlay
// objects against a QLabel showing a converted pixmap (and a memcpy of the
// frame as the bandwidth limit), a 60 Hz source through "view/img", an
// overlay's text changed from a worker against a mutex-guarded string, and
// the paint's reading of objects that share a lock against reading each
// under its own hold.

#include "benchWidgets.h"
#include "benchPeer.h"
#include "mallocCount.h"

#include "viewcore/cImageViewerStation.h"
#include "viewcore/cImageWidget.h"
#include "viewcore/cCircleViscomT.h"
#include "viewcore/cLineViscomT.h"
#include "viewcore/cRectViscomT.h"
#include "viewcore/cTextViscom.h"
#include "viewcore/cViscom.h"
#include "viewcore/cViscomUpdate.h"

#include "flowcore/cDataSourceStation.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"

#include "pixcore/cImg.h"
#include "pixcore/cOPortImg.h"
#include "pixcore/cImgType.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const bool s_widgets = orvbench::useWidgets(false);

using Clock = std::chrono::steady_clock;

// Makes a 1080p frame with a diagonal byte ramp. The inner loop runs over the bytes of a row, not
// its pixels, so it fits formats of different pixel size. The mask wraps the sum: x = 200 and y =
// 100 give 300 & 255 = 44.
cImg frameOf(cImgType::ImageTypes i_type)
{
    cImg img(i_type, 1920, 1080, 1);
    const unsigned int row = 1920 * img.getImgType()->getPixelSize();
    for (unsigned int y = 0; y < 1080; ++y) {
        unsigned char* line = img.getLine<unsigned char>(y);
        for (unsigned int x = 0; x < row; ++x)
            line[x] = static_cast<unsigned char>((x + y) & 0xff);
    }
    return img;
}

// Spreads i_count overlays over the frame and cycles through four kinds, so a count of 100 gives
// 25 of each. The factors and moduli make the layout the same on every run: i = 20 is a rectangle
// at 1940 % 1800 = 140, 1060 % 1000 = 60.
void addObjects(cImageWidget& io_widget, int i_count)
{
    QPen pen(Qt::yellow, 2);
    for (int i = 0; i < i_count; ++i) {
        const int x = (i * 97) % 1800;
        const int y = (i * 53) % 1000;
        cViscom* viscom = nullptr;
        switch (i % 4) {
        case 0: viscom = new cRectViscomT<int>(cRect<int>(x, y, 80, 40), "r", pen, QBrush(), 0); break;
        case 1: viscom = new cCircleViscomT<int>(cCircle<int>(x + 20, y + 20, 20), "c", pen, QBrush(), 0); break;
        case 2: viscom = new cLineViscomT<int>(c2DLine<int>(x, y, x + 60, y + 60), "l", pen, 0); break;
        default: viscom = new cTextViscom(QVariant(i), "t", cRect<int>(x, y, 60, 20), pen, 0x41); break;
        }
        // The shared pointer takes the new object over; its reference count decides when the
        // object is deleted.
        io_widget.postViscom(QExplicitlySharedDataPointer<cViscom>(viscom), -1);
    }
    // Delivers the queued calls to this widget now, so the overlays are in place before the first
    // measured frame.
    QCoreApplication::sendPostedEvents(&io_widget, QEvent::MetaCall);
}

// Present-and-paint: a new frame through the mailbox, the presentation and a
// paint of the widget into an image of its size.
void presentAndPaint(benchmark::State& state, cImgType::ImageTypes i_type, bool i_fitted)
{
    const int objects = int(state.range(0));
    const cImg img = frameOf(i_type);
    // Fitted means half the width and half the height of the frame, so painting has to scale;
    // otherwise one image pixel meets one widget pixel.
    const QSize area = i_fitted ? QSize(960, 540) : QSize(1920, 1080);
    cImageWidget widget;
    widget.resize(area);
    if (i_fitted)
        widget.setFitToWindow(true);
    else
        widget.setOriginalSize();
    addObjects(widget, objects);
    QImage target(area, QImage::Format_ARGB32_Premultiplied);
    qint64 stamp = 0;

    // The label shows the bare frame without overlays. With a non-zero object count the ratio
    // therefore also carries the cost of our overlays, which the peer does not have.
    QLabel label;
    label.resize(area);
    label.setScaledContents(i_fitted);
    QImage labelTarget(area, QImage::Format_ARGB32_Premultiplied);

    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        // The frame is posted and then delivered by hand, as no event loop runs here. Without the
        // delivery the render below would not see the new frame. The stamp grows by one per frame,
        // so no two frames share one.
        widget.postImage(img, stamp++);
        QCoreApplication::sendPostedEvents(&widget, QEvent::MetaCall);
        // The cast makes the call look up render in QWidget, whatever members of that name the
        // viewer class has.
        static_cast<QWidget&>(widget).render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    const double iterations = double(state.iterations());
    const double ours = std::chrono::duration<double>(Clock::now() - start).count() / iterations;

    const Clock::time_point peerStart = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        // Converts the frame anew in each round, as a program would for live images, so the peer
        // pays for the conversion and the pixmap as well as the paint.
        label.setPixmap(QPixmap::fromImage(img.toQImage()));
        label.render(&labelTarget);
        benchmark::DoNotOptimize(labelTarget.constBits());
    }
    const double peer = std::chrono::duration<double>(Clock::now() - peerStart).count() / iterations;

    const quint64 bytes = img.getFrameSize();
    std::vector<unsigned char> copy(bytes);
    const Clock::time_point copyStart = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        std::memcpy(copy.data(), img.getConstLine<unsigned char>(0), bytes);
        benchmark::DoNotOptimize(copy.data());
    }
    const double limit = std::chrono::duration<double>(Clock::now() - copyStart).count() / iterations;

    state.SetLabel("vs QLabel::setPixmap(fromImage(toQImage())) + repaint");
    // The averages are in seconds per frame, so the inverse is the frame rate: 0.005 s gives 200
    // frames per second. Ratio is peer time over our time, above 1 when ours is faster.
    state.counters["fps"] = 1.0 / ours;
    state.counters["peer_fps"] = 1.0 / peer;
    state.counters["ratio"] = peer / ours;
    state.counters["memcpy_us"] = limit * 1e6;
}

// Sends 1080p RGB24 frames at its "dataRate", noting when each went out.
class PacedSource : public cDataSourceStation
{
public:
    // The number of send times that can be kept, one slot per cycle. At 60 frames per second the
    // slots last for about 1667 seconds, far beyond the one-second run.
    static constexpr qint64 Cycles = 100000;
    PacedSource() : cDataSourceStation(QString()), sent(new std::atomic<Clock::rep>[Cycles]) {}
    bool supportsPause() const override { return false; }
    bool createData() override
    {
        const qint64 cycle = getCycleCounter();
        const cBufferStamp stamp(cycle, 0);
        // The time is stored before the frame is sent, so it is there when the receiver looks it
        // up by stamp. A cycle outside the table is still sent, only without a noted time.
        if (cycle >= 0 && cycle < Cycles)
            sent[size_t(cycle)].store(Clock::now().time_since_epoch().count());
        out.send(frame, stamp);
        out.sendFinish(stamp);
        return true;
    }
    cImg frame = frameOf(cImgType::RGB24);
    // Indexed by cycle number. The entries are atomic because the sending side writes them while
    // the presentation handler reads them, possibly on another thread.
    std::unique_ptr<std::atomic<Clock::rep>[]> sent;
    cOPort<cImg> out{this, QStringLiteral("img"), 8};
};

// A 60 Hz source through "view/img" for one second, the GUI painting each
// presentation: presented frames, replaced frames and the time from send to
// present.
void source60Hz(benchmark::State& state)
{
    // The static initialiser registers the station once per process, however often the benchmark
    // function is entered.
    static const bool registered =
        cStation::registercStation(QStringLiteral("viewerBench/source"), [] { return new PacedSource; });
    (void)registered;
    for (auto _ : state) {
        auto* project = new cProject(QStringLiteral("viewerBench"));
        // The project that was current is kept here and put back after the run.
        cProject* previous = cProjectManager::instance().setProject(project);
        cMapObj sourceParams;
        sourceParams.readString(QStringLiteral("{dataRate=60.0;}"));
        auto* source = dynamic_cast<PacedSource*>(project->addStation("viewerBench/source", "source", &sourceParams));
        auto* viewer = qobject_cast<cImageViewerStation*>(project->addStation("view/img", "viewer"));
        if (!source || !viewer || !project->createChannel(QStringLiteral("source.img"), QStringLiteral("viewer.img"))) {
            state.SkipWithError("graph not built");
            break;
        }
        cImageWidget* widget = viewer->getImageWidget();
        widget->resize(960, 540);
        QImage target(960, 540, QImage::Format_ARGB32_Premultiplied);
        double latencySum = 0;
        int presented = 0;
        // The stamp presented with a frame is used as the source's cycle number to find its send
        // time. The handler captures the counters by reference, so it may only run while this
        // iteration's locals exist. The latency is taken before the render, so it ends at the
        // presentation and leaves the paint out.
        QObject::connect(widget, &cImageWidget::presented, [&](qint64 i_stamp) {
            if (i_stamp >= 0 && i_stamp < PacedSource::Cycles) {
                const Clock::time_point sent{Clock::duration(source->sent[i_stamp].load())};
                latencySum += std::chrono::duration<double>(Clock::now() - sent).count();
                ++presented;
            }
            static_cast<QWidget&>(*widget).render(&target);
        });
        // The widget keeps a running count, so only the difference from this value belongs to the
        // run.
        const quint64 supersededBefore = widget->supersededCount();
        project->startProject(60);
        QElapsedTimer timer;
        timer.start();
        // Runs the GUI's events while the project plays, for at least 200 ms even if it is not yet
        // or no longer playing, and gives up after 10 seconds so that a project that never stops
        // cannot hang the bench.
        while ((project->isPlaying() || timer.elapsed() < 200) && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // One more pass for events that were posted as the loop ended, before the counters are
        // read.
        QCoreApplication::processEvents();
        const double seconds = timer.elapsed() / 1000.0;
        state.counters["presented"] = presented;
        state.counters["presented_per_s"] = presented / seconds;
        state.counters["superseded"] = double(widget->supersededCount() - supersededBefore);
        // The mean in milliseconds over presented frames; zero when none arrived, which avoids
        // dividing by zero.
        state.counters["latency_ms"] = presented ? latencySum / presented * 1e3 : 0.0;
        // The previous project is current again before this one is destroyed and deleted, so the
        // manager is not left with a deleted project. Deferred deletions follow last.
        cProjectManager::instance().setProject(previous);
        project->destroy();
        delete project;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// An overlay's text changed from a worker while a viewer shows it, against a
// string guarded by a plain mutex.
void setTextFromWorker(benchmark::State& state)
{
    cImageWidget widget;
    auto* text = new cTextViscom(QString(), "t", cRect<int>(0, 0, 100, 20), QPen(Qt::red), 1);
    // Holds a reference for the whole function, so the plain pointer the worker uses stays valid
    // whatever the widget does with its own.
    const QExplicitlySharedDataPointer<cViscom> held(text);
    widget.postViscom(held, -1);
    QCoreApplication::sendPostedEvents(&widget, QEvent::MetaCall);
    const QString value = QStringLiteral("12:34:56.789");
    std::mutex mutex;
    QString plain;
    benchpeer::runWithPeer(
        state, "std::mutex + QString",
        [&] {
            // Both sides start and join one thread per iteration, so that cost is in both figures,
            // spread over 1000 text changes.
            std::thread worker([&] {
                for (int i = 0; i < 1000; ++i)
                    text->setText(value);
            });
            worker.join();
        },
        [&] {
            std::thread worker([&] {
                for (int i = 0; i < 1000; ++i) {
                    std::lock_guard<std::mutex> lock(mutex);
                    // QString shares its data, so this assignment adjusts reference counts and
                    // copies no characters.
                    plain = value;
                }
            });
            worker.join();
        });
    // Handles what the text changes may have queued, after the timing and while the widget still
    // exists.
    QCoreApplication::processEvents();
}

// What a paint reads of its overlays: a station's hundred tracks of five
// items sharing one lock, moved as one list before every read, and twenty
// objects of other senders, each with its own lock. Ours is the viewer's
// read (the objects of a lock under one hold of it); the peer reads the same
// objects one hold each, as a read without that rule would, and sorts them
// the same way. Both take new snapshots of the moved items.
void overlayReadWithSharedLocks(benchmark::State& state)
{
    // 100 tracks of five items make 500 objects, 300 of them circles; the 20 separate rectangles
    // bring the total to 520.
    constexpr int kTracks = 100;
    cImageWidget widget;
    // Only lends its lock to the track items; it is not posted to the widget and so is not among
    // the objects read.
    const QExplicitlySharedDataPointer<cViscom> holder(new cViscom(QString(), QPen(Qt::NoPen), QBrush(), 0));
    std::vector<QExplicitlySharedDataPointer<cCircleViscomT<int>>> circles;
    std::vector<QExplicitlySharedDataPointer<cViscom>> all;
    const QPen pen(Qt::yellow, 2);
    for (int t = 0; t < kTracks; ++t) {
        const QString name = QStringLiteral("track%1").arg(t);
        for (int k = 0; k < 5; ++k) {
            cViscom* item = nullptr;
            if (k < 3) {
                // Kept a second time under its own type, because moving it needs setCircle, which
                // the list of cViscom pointers does not offer.
                auto* circle = new cCircleViscomT<int>(cCircle<int>(10 * t, 10 * k, 8), name, pen, QBrush(), 0);
                circles.emplace_back(circle);
                item = circle;
            } else if (k == 3) {
                item = new cLineViscomT<int>(c2DLine<int>(10 * t, 0, 10 * t, 40), name, pen, 0);
            } else {
                item = new cTextViscom(QString(), name, cRect<int>(10 * t, 50, 60, 20), pen, 1);
            }
            // The lock is shared before the item is posted, so the widget never meets it with a
            // lock of its own.
            item->shareLockOf(*holder);
            all.emplace_back(item);
        }
    }
    for (int i = 0; i < 20; ++i)
        all.emplace_back(new cRectViscomT<int>(cRect<int>(5 * i, 300, 40, 20), "other", pen, QBrush(), 0));
    for (const auto& viscom : all)
        widget.postViscom(viscom, -1);
    QCoreApplication::sendPostedEvents(&widget, QEvent::MetaCall);

    int step = 0;
    auto moveTracks = [&] {
        ++step;
        // One scope lasts to the end of the call and is passed to each setCircle, so the 300 moves
        // form a single update.
        const cViscomUpdate scope(*holder);
        for (size_t i = 0; i < circles.size(); ++i)
            circles[i]->setCircle(cCircle<int>(int(i) + (step & 7), 20, 8), scope);
    };
    struct Entry
    {
        cViscomSnapshot shot;
        quint64 sequence;
    };
    // The peer keeps its last snapshots and takes a new one only where the revision has changed.
    // The flags force the first read, when there is no earlier snapshot to compare with.
    std::vector<cViscomSnapshot> peerShots(all.size());
    std::vector<bool> peerValid(all.size(), false);
    long objects = 0;
    benchpeer::runAlternatingWithPeer(
        state, "each object read under its own hold of its lock",
        [&] {
            moveTracks();
            objects += widget.overlaySnapshots().size();
        },
        [&] {
            moveTracks();
            for (size_t i = 0; i < all.size(); ++i)
                if (!peerValid[i] || peerShots[i].revision != all[i]->getRevision()) {
                    peerShots[i] = all[i]->snapshot();
                    peerValid[i] = true;
                }
            std::vector<Entry> entries;
            entries.reserve(all.size());
            for (size_t i = 0; i < all.size(); ++i)
                entries.push_back(Entry{peerShots[i], quint64(i)});
            // Lower z comes first, and equal z keeps the order in which the objects were posted.
            // Entries with z and sequence 1/3, 0/7 and 1/2 end up as 0/7, 1/2, 1/3.
            std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
                if (a.shot.z != b.shot.z)
                    return a.shot.z < b.shot.z;
                return a.sequence < b.sequence;
            });
            QVector<cViscomSnapshot> result;
            result.reserve(int(entries.size()));
            for (Entry& entry : entries)
                result.append(std::move(entry.shot));
            // Both sides add to the same total, which is consumed at the end so that the reads
            // cannot be optimised away.
            objects += result.size();
        });
    // Uses the ratio counter, so it must follow the run that sets it. The inverse reads as our
    // cost in units of the peer's: 2 becomes 0.5.
    state.counters["ratio_ours_over_peer"] = 1.0 / state.counters["ratio"];
    // Moves the circles first, so the counted read has changed objects to snapshot. The counter
    // starts afterwards, which keeps the move's own allocations out of the figure.
    moveTracks();
    orvtest::MallocCount count;
    objects += widget.overlaySnapshots().size();
    state.counters["allocs_per_read"] = double(count.stop());
    benchmark::DoNotOptimize(objects);
}

} // namespace

// The captured arguments are the pixel format and whether the frame is scaled to the widget; each
// Arg is an overlay count and makes a run of its own.
BENCHMARK_CAPTURE(presentAndPaint, RGB24_1to1, cImgType::RGB24, false)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(presentAndPaint, RGB24_fit960, cImgType::RGB24, true)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(presentAndPaint, RGB32_1to1, cImgType::RGB32, false)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(presentAndPaint, RGB32_fit960, cImgType::RGB32, true)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(presentAndPaint, UInt8_1to1, cImgType::UInt8, false)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(presentAndPaint, UInt8_fit960, cImgType::UInt8, true)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
// One iteration is already a full second of play, and its results are in the counters rather than
// in the reported time.
BENCHMARK(source60Hz)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(setTextFromWorker)->Unit(benchmark::kMicrosecond);
BENCHMARK(overlayReadWithSharedLocks)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);
