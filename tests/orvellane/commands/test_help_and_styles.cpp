// Station documentation pages, the external help page, the style switches
// and the windows the main window opens on request.
#include "commandsTestSupport.h"

#include "ui_MainWindow.h"

#include "dialogs/cPluginManager.h"
#include "dialogs/cTipOfDay.h"
#include "dialogs/cTutorialGallery.h"
#include "include/cIncludeWidget.h"
#include "navigator/cDataFlowModel.h"
#include "navigator/cDataFlowNavigator.h"
#include "window/ProxyStyle.h"

#include "viewcore/cParameterWidget.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

using commandstest::CommandsFixture;

namespace {

// The trailing slash matters, because the expected addresses are this text with the page name
// appended directly.
const char* const kDocBase = "https://docs.example.org/sites/default/files/downloads/orvellane/documentation/api/";

template <typename T>
QList<T*> topLevelOf()
{
    QList<T*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* typed = qobject_cast<T*>(widget))
            found.append(typed);
    return found;
}

// The tests return to no event loop between closing a window and checking it, so a widget that
// deletes itself through deleteLater would still exist. Delivering the deferred deletes here makes
// the QPointer and findChildren checks that follow meaningful.
void deleteClosed()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class StationHelp : public CommandsFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp resets the registry, so the documentation address has to be stored after
        // it.
        CommandsFixture::SetUp();
        cReg::instance().setData(new cDataValObj<QString>(QString::fromLatin1(kDocBase), 0),
                                 "globals/web/stationDoc");
    }
    // Googletest builds a new fixture object for each test, so the list of caught addresses starts
    // fresh every time.
    orvtest::UrlCatcher m_pages{QStringLiteral("https")};
};

TEST_F(StationHelp, PageNamesComeFromClassNames)
{
    const struct
    {
        const char* name;
        const char* text;
        // The expected page is "class", the encoded name and ".html". A capital becomes an
        // underscore and its lower-case letter, and "::" becomes "_1_1". So cABC gives c_a_b_c,
        // and commandstest::HelpProbeStation gives commandstest_1_1_help_probe_station, where the
        // capital H adds its own underscore after "_1_1". An empty page means that the text names
        // no class.
        const char* page;
    } rows[] = {
        {"a station class", "class cAddImagesStation", "classc_add_images_station.html"},
        {"a namespace", "class orv::cImgFunctor", "classorv_1_1c_img_functor.html"},
        {"capitals in a row", "class cABC", "classc_a_b_c.html"},
        {"a type name through a throw-away station", "commandstest/helpProbe",
         "classcommandstest_1_1_help_probe_station.html"},
        {"an unknown type name", "commandstest/missing", ""},
        {"a path, no class name", "class ../../etc/passwd", ""},
        {"a query, no class name", "class cA?x=1", ""},
        {"text after the word class", "classic", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OrvellaneWidget::stationHelpPage(row.text), QString::fromLatin1(row.page));
    }
    // Deferred deletes left by the lookups run here, inside the test that caused them.
    deleteClosed();
}

TEST_F(StationHelp, ThePageOpensBelowTheConfiguredHttpsAddress)
{
    // The first call names the class directly, the second gives a registered station type. Both
    // have to end in a page below the same base, caught in the order of the calls.
    OrvellaneWidget::showStationHelp("class cAddImagesStation");
    OrvellaneWidget::showStationHelp("commandstest/helpProbe");
    deleteClosed();
    // This has to be an ASSERT, because the next lines index the list and would read past its end
    // if a page were absent.
    ASSERT_EQ(m_pages.urls.size(), 2);
    EXPECT_EQ(m_pages.urls[0].toString(), QString::fromLatin1(kDocBase) + "classc_add_images_station.html");
    EXPECT_EQ(m_pages.urls[1].toString(),
              QString::fromLatin1(kDocBase) + "classcommandstest_1_1_help_probe_station.html");
}

TEST_F(StationHelp, NothingOpensWithoutAClassOrAnHttpsAddress)
{
    const struct
    {
        const char* name;
        const char* base; // null: not configured
        const char* text;
    } rows[] = {
        {"unknown type", kDocBase, "commandstest/missing"},
        {"plain http", "http://docs.example.org/api/", "class cAddImagesStation"},
        {"a local file", "file:///tmp/api/", "class cAddImagesStation"},
        {"not configured", nullptr, "class cAddImagesStation"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // SetUp has already stored an address. A row with a base overwrites it, while the row
        // without one needs the whole registry reset to get rid of it.
        if (row.base)
            set<QString>("globals/web/stationDoc", QString::fromLatin1(row.base));
        else
            cRegTestAccess::reset();
        OrvellaneWidget::showStationHelp(row.text);
        // The list is not cleared between rows, so a page caught in one row makes the later rows
        // fail as well. The first failing row is the one to look at.
        EXPECT_TRUE(m_pages.urls.isEmpty());
    }
}

TEST_F(StationHelp, TheHelpActionOpensTheConfiguredHelpPage)
{
    OrvellaneWidget* w = window();
    // The entry changes between two calls on the same window, so the address has to be read when
    // help is requested. The https address is caught and the ftp one must add nothing, which
    // leaves one entry.
    set<QString>("globals/web/help", "https://docs.example.org/help");
    w->helpInfo();
    set<QString>("globals/web/help", "ftp://docs.example.org/help");
    w->helpInfo();
    ASSERT_EQ(m_pages.urls.size(), 1);
    EXPECT_EQ(m_pages.urls[0].toString(), "https://docs.example.org/help");
}

// The application style is shared by the whole process. The fixture therefore installs a known
// proxy over the "windows" style before a test and puts Fusion back afterwards, so that no switch
// leaks into later tests.
class StyleSwitch : public CommandsFixture
{
protected:
    void SetUp() override
    {
        CommandsFixture::SetUp();
        // Both styles are handed over: the proxy takes ownership of its base style and the
        // application takes ownership of the proxy. Since window() creates the shell on first use,
        // this style is already active when a test builds it.
        auto* proxy = new ProxyStyle;
        proxy->setBaseStyle(QStyleFactory::create("windows"));
        QApplication::setStyle(proxy);
    }
    void TearDown() override
    {
        // The base TearDown destroys the window first, so the style is exchanged when the shell no
        // longer exists.
        CommandsFixture::TearDown();
        QApplication::setStyle(QStyleFactory::create("fusion"));
    }
    // The result is null if the application style is no longer a proxy, for example if a switch
    // replaced the proxy itself instead of its base.
    static const QStyle* baseStyle()
    {
        auto* proxy = qobject_cast<QProxyStyle*>(QApplication::style());
        return proxy ? proxy->baseStyle() : nullptr;
    }
    // Names are collected in a fixed order, so comparing with a list of one name proves two
    // things: that action is checked and the other three are not.
    static QStringList checkedStyles()
    {
        QStringList checked;
        for (const char* name : {"actionWindowsStyle", "actionWindowsXPStyle", "actionVistaStyle", "actionFusionStyle"})
            if (action(name)->isChecked())
                checked.append(QString::fromLatin1(name));
        return checked;
    }
    // This prepares an unfavourable start for a switch, which then has to uncheck the other style
    // actions and not merely check its own.
    static void checkAllStyles()
    {
        for (const char* name : {"actionWindowsStyle", "actionWindowsXPStyle", "actionVistaStyle", "actionFusionStyle"}) {
            action(name)->setCheckable(true);
            action(name)->setChecked(true);
        }
    }
};

TEST_F(StyleSwitch, FusionChecksItsActionAndBecomesTheBaseStyle)
{
    OrvellaneWidget* w = window();
    checkAllStyles();
    w->switch2FusionStyle();
    EXPECT_EQ(checkedStyles(), QStringList{"actionFusionStyle"});
    // The null check comes before the dereference and also shows that the proxy is still the
    // application style.
    ASSERT_NE(baseStyle(), nullptr);
    EXPECT_EQ(baseStyle()->objectName(), "fusion");

    w->switch2WindowsStyle();
    EXPECT_EQ(checkedStyles(), QStringList{"actionWindowsStyle"});
    EXPECT_EQ(baseStyle()->objectName(), "windows");
}

TEST_F(StyleSwitch, TheStyleInUseChangesNothing)
{
    OrvellaneWidget* w = window();
    // The pointer is kept, not just the name, because a newly created "windows" style would have
    // the same name but be a different object.
    const QStyle* before = baseStyle();
    ASSERT_EQ(before->objectName(), "windows");
    w->switch2WindowsStyle();
    EXPECT_EQ(baseStyle(), before);
    EXPECT_EQ(checkedStyles(), QStringList{"actionWindowsStyle"});
}

TEST_F(StyleSwitch, StylesLinuxLacksAreDisabledAndChangeNothing)
{
    OrvellaneWidget* w = window();
    // This is a precondition of the test: if the Qt build offered one of these styles, the
    // expectations below would not apply. Style keys are case-insensitive, hence the comparison.
    for (const char* key : {"windowsxp", "windowsvista"})
        ASSERT_FALSE(QStyleFactory::keys().contains(key, Qt::CaseInsensitive)) << key;
    EXPECT_FALSE(action("actionWindowsXPStyle")->isEnabled());
    EXPECT_FALSE(action("actionVistaStyle")->isEnabled());
    EXPECT_TRUE(action("actionFusionStyle")->isEnabled());
    EXPECT_TRUE(action("actionWindowsStyle")->isEnabled());

    // Moving to Fusion first gives a state that differs from the fixture's "windows" start, so a
    // fallback to the start style would be noticed.
    w->switch2FusionStyle();
    const QStyle* before = baseStyle();
    w->switch2WindowsXPStyle();
    w->switch2VistaStyle();
    EXPECT_EQ(baseStyle(), before);
    EXPECT_EQ(checkedStyles(), QStringList{"actionFusionStyle"});
}

class OpenedWindows : public CommandsFixture
{
};

TEST_F(OpenedWindows, TheParameterDialogEditsACopyAndGoesAwayOnClose)
{
    OrvellaneWidget* w = window();
    cMapObj params;
    params["gain"].setValData<double>(1.5, cObj::ObjFlagNone);
    QAction carrier;
    // The map travels as a pointer in the action's data, which is why the slot is connected and
    // triggered rather than called. The action does not own the map, so params has to outlive the
    // dialog.
    carrier.setData(QVariant::fromValue<cObj*>(&params));
    QObject::connect(&carrier, &QAction::triggered, w, &OrvellaneWidget::showStationParamDialog);
    carrier.trigger();

    // The editor is a child of the main window, which is how it is found here, and yet a window of
    // its own, as isWindow() confirms.
    const QList<cParameterWidget*> editors = w->findChildren<cParameterWidget*>();
    ASSERT_EQ(editors.size(), 1);
    QPointer<cParameterWidget> editor = editors.first();
    EXPECT_TRUE(editor->isWindow());
    EXPECT_TRUE(editor->isVisible());

    editor->close();
    deleteClosed();
    EXPECT_TRUE(editor.isNull());
    // The caller's map must survive the editor's deletion with its value of 1.5 intact. Had the
    // editor taken over the map itself, reading it here would not be possible.
    double gain = 0.0;
    EXPECT_TRUE(params.getValue(gain, "gain"));
    EXPECT_EQ(gain, 1.5);

    QAction bare; // carries no map
    QObject::connect(&bare, &QAction::triggered, w, &OrvellaneWidget::showStationParamDialog);
    bare.trigger();
    EXPECT_TRUE(w->findChildren<cParameterWidget*>().isEmpty());
}

TEST_F(OpenedWindows, IncludeDependenciesCloseOnRequestOrUncheckTheirAction)
{
    OrvellaneWidget* w = window();
    QAction* toggle = action("actionIncludeDependencies");
    toggle->setCheckable(true);

    // The slot is called directly, so the action is checked by hand first, as a user's click would
    // have left it.
    toggle->setChecked(true);
    w->showIncludeDependencies(true);
    QList<cIncludeWidget*> views = w->findChildren<cIncludeWidget*>();
    ASSERT_EQ(views.size(), 1) << "the include view could not be built";
    QPointer<cIncludeWidget> view = views.first();
    EXPECT_TRUE(view->isWindow());
    EXPECT_TRUE(view->isVisible());

    // Closing the window itself unchecks the action.
    view->close();
    deleteClosed();
    EXPECT_TRUE(view.isNull());
    EXPECT_FALSE(toggle->isChecked());

    // Unchecking the action closes the window and leaves the action alone.
    toggle->setChecked(true);
    w->showIncludeDependencies(true);
    // value(0) gives null for an empty list, so a window that did not open is reported by the
    // ASSERT instead of causing an invalid access.
    view = w->findChildren<cIncludeWidget*>().value(0);
    ASSERT_FALSE(view.isNull());
    toggle->setChecked(false);
    w->showIncludeDependencies(false);
    deleteClosed();
    EXPECT_TRUE(view.isNull());
    EXPECT_FALSE(toggle->isChecked());
}

TEST_F(OpenedWindows, FindInNavigatorMakesTheStationCurrent)
{
    OrvellaneWidget* w = window();
    cProject* p = newProject();
    // The wanted station sits one level down in a nested graph and a second station lies at the
    // top, so neither the first entry nor a search of the top level would give the right index.
    cGraph* g = p->createGraph(nullptr, "inner");
    addStation(p, "commandstest/source", "first");
    cStation* wanted = addStation(g, "commandstest/source", "wanted");
    ASSERT_NE(wanted, nullptr);
    QCoreApplication::processEvents();

    w->findInNavigator(wanted);
    const QModelIndex current = w->form()->dataFlowNavigator->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(current, cDataFlowModel::instance()->indexOfNode(wanted));

    w->findInNavigator(nullptr);
    EXPECT_EQ(w->form()->dataFlowNavigator->currentIndex(), current) << "no station, no change";
}

TEST_F(OpenedWindows, ThePerformanceToggleWritesTheConfiguredEntryOnly)
{
    OrvellaneWidget* w = window();
    // The entry has to exist before the toggle, since the second half of the test expects that a
    // missing one is not created.
    set<bool>("globals/GUI/showPerformance", false);
    w->showPerfButtonTriggered(true);
    bool shown = false;
    ASSERT_TRUE(cReg::instance().getData("globals/GUI/showPerformance")->getValue(shown));
    EXPECT_TRUE(shown);
    w->showPerfButtonTriggered(false);
    ASSERT_TRUE(cReg::instance().getData("globals/GUI/showPerformance")->getValue(shown));
    EXPECT_FALSE(shown);

    cRegTestAccess::reset();
    w->showPerfButtonTriggered(true);
    const cObj* missing = cReg::instance().getData("globals/GUI/showPerformance");
    // The registry may answer with null or with an invalid object, and both count as no entry.
    EXPECT_TRUE(!missing || !missing->isValid()) << "no entry is made";
}

TEST_F(OpenedWindows, TheTutorialGalleryIsHeldAndClosedOnRequest)
{
    OrvellaneWidget* w = window();
    // The lookup goes through the window's dialog children and tests their dynamic type. It is
    // repeated on each call, so it reflects deletions, and it gives null when no gallery exists.
    auto gallery = [w]() -> QDialog* {
        for (QDialog* dialog : w->findChildren<QDialog*>())
            if (dynamic_cast<cTutorialGallery*>(dialog))
                return dialog;
        return nullptr;
    };
    QAction menuEntry;
    // Being checkable, the action flips with every trigger and passes its new state to the slot:
    // true the first time, false the second.
    menuEntry.setCheckable(true);
    QObject::connect(&menuEntry, &QAction::triggered, w, &OrvellaneWidget::showTutorialGallery);
    menuEntry.trigger(); // checked: open, asked for from a menu
    QPointer<QDialog> shown = gallery();
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown->isVisible());

    menuEntry.trigger(); // unchecked: close
    deleteClosed();
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(gallery(), nullptr);
}

TEST_F(OpenedWindows, StartDialogsSwitchedOffStillOpenFromTheirMenuEntries)
{
    const struct
    {
        const char* name;
        bool fromMenu;
        bool shown;
    } rows[] = {{"from the Help menu", true, true}, {"asked for without a menu", false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both start dialogs are switched off in both rows. What differs is the route: a triggered
        // action gives the slot a sender, a direct call has none, and only the first may override
        // the setting.
        QSettings().setValue("showTipOfDay", false);
        QSettings().setValue("showTutorialGallery", false);
        OrvellaneWidget* w = window();
        QAction tip;
        QAction gallery;
        gallery.setCheckable(true);
        // Starting unchecked makes the single trigger below pass true, the request to open.
        gallery.setChecked(false);
        if (row.fromMenu) {
            QObject::connect(&tip, &QAction::triggered, w, &OrvellaneWidget::showTipOfDay);
            QObject::connect(&gallery, &QAction::triggered, w, &OrvellaneWidget::showTutorialGallery);
            tip.trigger();
            gallery.trigger();
        } else {
            w->showTipOfDay();
            w->showTutorialGallery(true);
        }
        deleteClosed();
        int tips = 0;
        int galleries = 0;
        for (QDialog* dialog : w->findChildren<QDialog*>()) {
            // A dialog that exists but is hidden does not count as shown.
            if (!dialog->isVisible())
                continue;
            tips += dynamic_cast<cTipOfDay*>(dialog) ? 1 : 0;
            galleries += dynamic_cast<cTutorialGallery*>(dialog) ? 1 : 0;
        }
        EXPECT_EQ(tips, row.shown ? 1 : 0);
        EXPECT_EQ(galleries, row.shown ? 1 : 0);
        // The dialogs are children of the window, so dropping it keeps those of the first row out
        // of the second row's count. The next window() call builds a new one.
        m_window.reset();
    }
}

TEST_F(OpenedWindows, ThePluginManagerRunsModallyOverTheWindow)
{
    OrvellaneWidget* w = window();
    QWidget* parent = nullptr;
    bool modal = false;
    // openPluginManager() does not return while the dialog is open, so the check has to be queued
    // beforehand. It runs in the dialog's own event loop, notes parent and modality, and rejects
    // the dialog; without the reject the call would not come back.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<cPluginManager*>(QApplication::activeModalWidget())) {
            parent = dialog->parentWidget();
            modal = dialog->isModal();
            dialog->reject();
        }
    });
    w->openPluginManager();
    // The values were noted while the dialog was open, because it no longer exists at this point.
    EXPECT_EQ(parent, w);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(w->findChildren<cPluginManager*>().isEmpty()) << "the dialog lives for the call only";
}
