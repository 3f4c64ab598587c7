#pragma once
// Stations and fixtures of the context-menu tests: a fresh current project
// for each test, made through the project manager so that the navigator
// follows it, with small helpers that find menu entries by their text.

#include "../playingScope.h"
#include "basecore/cMapObj.h"
#include "basecore/cObjTypedAccess.h"
#include "basecore/cTracerManager.h"
#include "flowcore/EStartStopReason.h"
#include "flowcore/cChannel.h"
#include "flowcore/cGraph.h"
#include "flowcore/cIPort.h"
#include "flowcore/cOPort.h"
#include "flowcore/cPortGroup.h"
#include "flowcore/cProject.h"
#include "flowcore/cProjectManager.h"
#include "flowcore/cStation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

class OrvellaneWidget;

namespace popuptest {

// A value type that nothing converts to or from.
struct Mark
{
    int value = 0;
};

inline QTextStream& operator<<(QTextStream& io_stream, const Mark& i_mark)
{
    return io_stream << "mark " << i_mark.value;
}

// Outputs only: "out" (double).
class Source : public cStation
{
public:
    Source() : cStation(QString()) {}
    cOPort<double> out{this, QStringLiteral("out"), 4};
};

// Outputs only: "text" (QString).
class TextSource : public cStation
{
public:
    TextSource() : cStation(QString()) {}
    cOPort<QString> text{this, QStringLiteral("text"), 4};
};

// Inputs only: "in" (double).
class Sink : public cStation
{
public:
    Sink() : cStation(QString()) {}
    cIPort<double> in{this, QStringLiteral("in")};
};

// Inputs only: "text" (QString).
class TextSink : public cStation
{
public:
    TextSink() : cStation(QString()) {}
    cIPort<QString> text{this, QStringLiteral("text")};
};

// "a", "b" (double) in; "out" (double) out.
class Pair : public cStation
{
public:
    Pair() : cStation(QString()) {}
    cIPort<double> a{this, QStringLiteral("a")};
    cIPort<double> b{this, QStringLiteral("b")};
    cOPort<double> out{this, QStringLiteral("out"), 4};
};

// "text" (QString) in, then "in" (double); "out" (double) out.
class Work : public cStation
{
public:
    Work() : cStation(QString()) {}
    cIPort<QString> text{this, QStringLiteral("text")};
    cIPort<double> in{this, QStringLiteral("in")};
    cOPort<double> out{this, QStringLiteral("out"), 4};
};

// "in" (double) in a port group; "out" (double) out.
class Grouped : public cStation
{
public:
    Grouped() : cStation(QString()) {}
    cOPort<double> out{this, QStringLiteral("out"), 4};
    cPortGroup<double> group{this, &Grouped::process, "in"};

private:
    void process() {}
};

// A second value type, with a converter station registered for it.
struct Tag
{
    int value = 0;
};

// "tag" (Tag) out.
class TagSource : public cStation
{
public:
    TagSource() : cStation(QString()) {}
    cOPort<Tag> tag{this, QStringLiteral("tag"), 4};
};

// "tag" (Tag) in, "out" (double) out: the registered converter of Tag.
class TagConverter : public cStation
{
public:
    TagConverter() : cStation(QString()) {}
    cIPort<Tag> tag{this, QStringLiteral("tag")};
    cOPort<double> out{this, QStringLiteral("out"), 4};
};

// "mark" (Mark) out; a viewer station is registered for the type.
class MarkSource : public cStation
{
public:
    MarkSource() : cStation(QString()) {}
    cOPort<Mark> mark{this, QStringLiteral("mark"), 4};
};

// "mark" (Mark) in; the registered viewer of Mark.
class MarkViewer : public cStation
{
public:
    MarkViewer() : cStation(QString()) {}
    cIPort<Mark> mark{this, QStringLiteral("mark")};
};

// Two parameters, "level" (1) and "other" (2), and "in" (double).
class Tuned : public cStation
{
public:
    Tuned() : cStation(QString())
    {
        getParams()[QStringLiteral("level")].setRefData(m_level, cObj::ObjFlagNone);
        getParams()[QStringLiteral("other")].setRefData(m_other, cObj::ObjFlagNone);
    }
    cIPort<double> in{this, QStringLiteral("in")};

private:
    double m_level = 1.0;
    double m_other = 2.0;
};

// A station with a widget of its own.
class Viewed : public cStation
{
public:
    Viewed() : cStation(QString()), m_view(new QWidget) {}
    ~Viewed() override { delete m_view.data(); }
    QWidget* getView() const override { return m_view; }
    cIPort<double> in{this, QStringLiteral("in")};

private:
    // A window that takes the view over may delete it first.
    QPointer<QWidget> m_view;
};

inline const QString kSource = QStringLiteral("popupsTest/source");
inline const QString kSecondSource = QStringLiteral("popupsTest/secondSource");
inline const QString kTextSource = QStringLiteral("popupsTest/textSource");
inline const QString kSink = QStringLiteral("popupsTest/sink");
inline const QString kTextSink = QStringLiteral("popupsTest/textSink");
inline const QString kPair = QStringLiteral("popupsTest/pair");
inline const QString kWork = QStringLiteral("popupsTest/work");
inline const QString kMarkSource = QStringLiteral("popupsTest/markSource");
inline const QString kMarkViewer = QStringLiteral("popupsTest/markViewer");
inline const QString kTagSource = QStringLiteral("popupsTest/tagSource");
inline const QString kTagConverter = QStringLiteral("popupsTest/tagConverter");
inline const QString kGrouped = QStringLiteral("popupsTest/grouped");
inline const QString kTuned = QStringLiteral("popupsTest/tuned");
inline const QString kViewed = QStringLiteral("popupsTest/viewed");
// Two types whose paths share the first part and differ in the second.
inline const QString kNestedA = QStringLiteral("popupsTest/nested/alpha/sink");
inline const QString kNestedB = QStringLiteral("popupsTest/nested/Beta/sink");

template <typename S>
void registerOne(const QString& i_name)
{
    cStation::registercStation(i_name, [] { return static_cast<cStation*>(new S); });
}

inline void registerStations()
{
    static const bool done = [] {
        registerOne<Source>(kSource);
        registerOne<Source>(kSecondSource);
        registerOne<TextSource>(kTextSource);
        registerOne<Sink>(kSink);
        registerOne<TextSink>(kTextSink);
        registerOne<Pair>(kPair);
        registerOne<Work>(kWork);
        registerOne<MarkSource>(kMarkSource);
        registerOne<MarkViewer>(kMarkViewer);
        registerOne<Viewed>(kViewed);
        registerOne<Tuned>(kTuned);
        registerOne<Grouped>(kGrouped);
        registerOne<Sink>(kNestedA);
        registerOne<Sink>(kNestedB);
        registerOne<TagSource>(kTagSource);
        registerOne<TagConverter>(kTagConverter);
        cStation::viewStationsInstance().insert(&typeid(Mark), kMarkViewer);
        cStation::converterStationsInstance().insert(&typeid(Tag), kTagConverter);
        return true;
    }();
    (void)done;
}

using orvtest::PlayingScope;

// Lines traced on the error channel while it lives.
class ErrorLines
{
public:
    ErrorLines()
    {
        m_connection = QObject::connect(&cTracerManager::instance(), &cTracerManager::newText,
                                        [this](const cTracerManager::Info& i_info) {
                                            if (i_info.tracer == QLatin1String("Orvellane/cerr"))
                                                m_texts.append(i_info.text);
                                        });
    }
    ~ErrorLines() { QObject::disconnect(m_connection); }
    const QStringList& texts() const { return m_texts; }

private:
    QMetaObject::Connection m_connection;
    QStringList m_texts;
};

// The program's one main window, made on first use and deleted after the
// last test (a second one is never made); tests that need it make it before
// their project, so that its navigator follows the project.
OrvellaneWidget* mainWindow();

class PopupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerStations();
        cProjectManager::instance().removeProject();
        project = cProjectManager::instance().newProject(QStringLiteral("popups"));
        ASSERT_NE(project, nullptr);
        project->setEnabled(true);
    }
    void TearDown() override
    {
        if (cProject* current = cProjectManager::instance().getProject())
            current->resetChanged();
        cProjectManager::instance().removeProject();
    }

    cStation* add(cGraph* i_graph, const QString& i_type, const QString& i_name)
    {
        cStation* made = i_graph->addStation(i_type, i_name);
        EXPECT_NE(made, nullptr) << i_type.toStdString();
        return made;
    }
    cStation* add(const QString& i_type, const QString& i_name) { return add(project, i_type, i_name); }
    cGraph* subGraph(cGraph* i_parent, const QString& i_name)
    {
        cMapObj params;
        cGraph* made = i_parent->createGraph(&params, i_name);
        EXPECT_NE(made, nullptr);
        if (made)
            made->setEnabled(true);
        return made;
    }
    cChannel* join(cDfpNode* i_from, const char* i_out, cDfpNode* i_to, const char* i_in)
    {
        cOPortBase* out = i_from->getOutport(QString::fromLatin1(i_out));
        cIPortBase* in = i_to->getInport(QString::fromLatin1(i_in));
        EXPECT_TRUE(out && in) << i_out << " " << i_in;
        cChannel* channel = out && in ? out->connect(in) : nullptr;
        EXPECT_NE(channel, nullptr);
        return channel;
    }

    cProject* project = nullptr;
};

// The entry of a menu (not of its sub-menus) with that text; a sub-menu is
// found by its title through its menu action.
inline QAction* entry(const QMenu* i_menu, const QString& i_text)
{
    for (QAction* action : i_menu->actions())
        if (!action->isSeparator() && action->text() == i_text)
            return action;
    return nullptr;
}

inline QMenu* subMenu(const QMenu* i_menu, const QString& i_title)
{
    QAction* action = entry(i_menu, i_title);
    return action ? action->menu() : nullptr;
}

// The texts of a menu's entries in order; separators as "-", hidden entries
// left out.
inline QStringList visibleTexts(const QMenu* i_menu)
{
    QStringList texts;
    for (QAction* action : i_menu->actions()) {
        if (!action->isVisible())
            continue;
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

// Every leaf entry below a menu as its path of titles joined by '/'.
inline QStringList leafPaths(const QMenu* i_menu, const QString& i_prefix = QString())
{
    QStringList paths;
    for (QAction* action : i_menu->actions()) {
        if (action->isSeparator())
            continue;
        const QString path = i_prefix.isEmpty() ? action->text() : i_prefix + QLatin1Char('/') + action->text();
        if (action->menu())
            paths += leafPaths(action->menu(), path);
        else
            paths.append(path);
    }
    return paths;
}

} // namespace popuptest
