// The about box: the product text with release, build description,
// platform, toolchain and build date; one line per loaded library with the
// version from the suffix of the file it was loaded from; the form's names,
// size, logo, list and the "&Ok" button; a rendering of the whole box.
#include "viewsetsTestSupport.h"

#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using viewsetstest::WindowFixture;

class AboutBox : public WindowFixture
{
protected:
    // The dialog is created without a parent, so no other object deletes it; the pointer returned
    // here is its owner.
    std::unique_ptr<QDialog> makeDialog() { return std::unique_ptr<QDialog>(window()->createAboutDialog()); }

    // Finds a part by object name and type together and gives null if either does not fit, so
    // renaming a part in the form breaks these tests.
    template <typename T>
    static T* child(QDialog* dialog, const char* name)
    {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
};

TEST_F(AboutBox, LibraryLinesComeFromTheVersionSuffixOfTheRecordedFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    // Empty files are enough, since the version is taken from the file name and not from the
    // content.
    for (const char* name : {"libfoo.so.2.4.1", "libplain.so", "libshort.so.3", "liblong.so.1.2.3.4.5"})
        ASSERT_TRUE(QFile(d.filePath(name)).open(QIODevice::WriteOnly)) << name;
    // The first argument is the target and the second the link, as with the usual pair of a short
    // library name pointing to the full one.
    ASSERT_TRUE(QFile::link(d.filePath("libfoo.so.2.4.1"), d.filePath("libfoo.so.2")));
    ASSERT_TRUE(QFile::link(d.filePath("libplain.so"), d.filePath("libplain.so.7")));

    struct Row
    {
        const char* name;
        const char* key;
        QString path;
        const char* line;
    };
    // The path is resolved first and the suffix read afterwards. libfoo.so.2 leads to
    // libfoo.so.2.4.1, whose three parts are filled up to 2.4.1.0. libplain.so.7 leads to a file
    // without a suffix, so the 7 of the link does not count. libgone.so.5.1 was never created and
    // cannot be resolved, so its own name supplies 5.1.0.0.
    const Row rows[] = {
        {"a link is followed to the full version", "foo", d.filePath("libfoo.so.2"), "foo: 2.4.1.0"},
        {"missing parts are 0", "short", d.filePath("libshort.so.3"), "short: 3.0.0.0"},
        {"a fifth part is left out", "long", d.filePath("liblong.so.1.2.3.4.5"), "long: 1.2.3.4"},
        {"no suffix", "plain", d.filePath("libplain.so"), "plain: ?.?.?"},
        {"a link to a file without suffix", "plain7", d.filePath("libplain.so.7"), "plain7: ?.?.?"},
        {"a file that is gone keeps its recorded name", "gone", d.filePath("libgone.so.5.1"), "gone: 5.1.0.0"},
        {"not a shared library name", "odd", d.filePath("odd.dll"), "odd: ?.?.?"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OrvellaneWidget::libraryVersionLine(row.key, row.path), row.line);
    }
}

TEST_F(AboutBox, TheTextNamesProductReleaseBuildAndPlatform)
{
    const std::unique_ptr<QDialog> dialog = makeDialog();
    auto* info = child<QLabel>(dialog.get(), "infoLabel");
    ASSERT_NE(info, nullptr);
    const QStringList lines = info->text().split('\n');
    // Has to stop the test on a mismatch: the checks below address lines by number, up to index
    // 13.
    ASSERT_EQ(lines.size(), 14) << info->text().toStdString();
    EXPECT_EQ(lines[4], QString::fromUtf8("Orvellane\u00AE"));
    EXPECT_EQ(lines[5], "Development system for solutions in image processing");
    EXPECT_EQ(lines[6], "Version 11.7.7 (Release_11.7.7)");
    EXPECT_EQ(lines[7], "Architecture: Linux64 GCC 12");
    // The build date of the window's source, which may have been compiled a
    // day or more before this test: a date in the compiler's form, not later.
    const auto compilerDate = [](const QString& i_text) {
        // The compiler pads a day below 10 with a second space, as in "Jan  5 2024"; simplified()
        // reduces that to one so the format fits. The C locale keeps the month names English
        // whatever the system's language is.
        return QLocale::c().toDate(i_text.simplified(), QStringLiteral("MMM d yyyy"));
    };
    const QDate built = compilerDate(lines[9]);
    EXPECT_TRUE(built.isValid()) << lines[9].toStdString();
    // An upper bound only, because the two sources may be compiled on different days; equality
    // would fail after a partial build.
    EXPECT_LE(built, compilerDate(QStringLiteral(__DATE__)));
    EXPECT_EQ(lines[11], "OpenCV libraries and logo");
    EXPECT_TRUE(lines[3].isEmpty() && lines[10].isEmpty());
    for (int i : {0, 1, 2, 8, 12, 13})
        EXPECT_FALSE(lines[i].isEmpty()) << "our own text in line " << i;
    // A remaining percent sign would be a placeholder such as %1 that was given no argument.
    EXPECT_FALSE(info->text().contains('%')) << "every place filled";
    EXPECT_EQ(info->alignment(), Qt::AlignCenter);
    auto* mark = child<QLabel>(dialog.get(), "label_2");
    ASSERT_NE(mark, nullptr);
    ASSERT_FALSE(mark->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(mark->pixmap(Qt::ReturnByValue).width(), 100);
}

TEST_F(AboutBox, TheListHoldsOneLinePerLoadedLibrary)
{
    {
        const std::unique_ptr<QDialog> dialog = makeDialog();
        auto* list = child<QListWidget>(dialog.get(), "listWidget");
        ASSERT_NE(list, nullptr);
        // Expects that no library has been loaded in this process yet, so a test that loads one
        // before this point would break it.
        EXPECT_EQ(list->count(), 0) << "none loaded";
        EXPECT_TRUE(list->isHidden()) << "an empty list is no empty white field";
        EXPECT_EQ(dialog->width(), 630);
        EXPECT_LE(dialog->height(), 473);
        EXPECT_LE(dialog->height(), dialog->sizeHint().height()) << "no taller than what it shows";
    }
    // A library the process holds already, by its versioned name.
    const QString zlib = QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1");
    // The path is that of one family of Linux systems; elsewhere the second half is skipped, while
    // the checks above have already run.
    if (!QFileInfo::exists(zlib))
        GTEST_SKIP() << "no " << zlib.toStdString();
    ASSERT_TRUE(cReg::instance().loadLibrary(zlib, QString()));
    const auto& loaded = cReg::instance().getLoadedLibs();
    ASSERT_EQ(loaded.size(), 1);
    // A second dialog is built after the load, and its list is expected to hold the new library
    // from the start.
    const std::unique_ptr<QDialog> dialog = makeDialog();
    auto* list = child<QListWidget>(dialog.get(), "listWidget");
    ASSERT_EQ(list->count(), 1);
    EXPECT_FALSE(list->isHidden());
    // With a list to show the box takes its full height of 473; the empty one above was only held
    // to that as a limit.
    EXPECT_EQ(dialog->size(), QSize(630, 473));
    EXPECT_EQ(list->item(0)->text(), OrvellaneWidget::libraryVersionLine(loaded.firstKey(), loaded.first().path));
    // Insists on four numbers, so the "?.?.?" of a file without a version suffix does not pass.
    // The comparison above alone would accept it, as both sides come from the same function.
    EXPECT_TRUE(QRegularExpression("^\\S+: \\d+\\.\\d+\\.\\d+\\.\\d+$").match(list->item(0)->text()).hasMatch())
        << list->item(0)->text().toStdString();
}

TEST_F(AboutBox, TheFormHasItsNamesSizeAndParts)
{
    const std::unique_ptr<QDialog> dialog = makeDialog();
    EXPECT_EQ(dialog->objectName(), "aboutDialog");
    // Without a parent the caller has to delete the dialog, which makeDialog relies on.
    EXPECT_EQ(dialog->parent(), nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Information");
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->width(), 630) << "the height is what the box shows";
    for (const char* name : {"verticalLayout_2", "verticalLayout_3", "verticalLayout", "horizontalLayout_2",
                             "horizontalLayout"})
        EXPECT_NE(dialog->findChild<QLayout*>(name), nullptr) << name;
    auto* frame = child<QFrame>(dialog.get(), "frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->frameShape(), QFrame::Box);
    EXPECT_EQ(frame->frameShadow(), QFrame::Sunken);
    EXPECT_TRUE(frame->autoFillBackground());
    EXPECT_EQ(frame->palette().color(QPalette::Active, QPalette::Window), QColor(255, 255, 255));
    // The disabled colours are set apart from the active ones, so the palette is checked in both
    // groups.
    EXPECT_EQ(frame->palette().color(QPalette::Disabled, QPalette::Text), QColor(127, 127, 127));
    auto* logo = child<QLabel>(dialog.get(), "label");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->maximumSize(), QSize(512, 200));
    // Scaling together with the maximum size is what fits the wide logo into 512 by 200 instead of
    // cutting it off.
    EXPECT_TRUE(logo->hasScaledContents());
    ASSERT_FALSE(logo->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_GT(logo->pixmap(Qt::ReturnByValue).width(), 512) << "our logo is wider than the room it gets";
    auto* button = child<QPushButton>(dialog.get(), "pushButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "&Ok");
    EXPECT_FALSE(button->icon().isNull());

    // Made small, the logo still fits its room and the list keeps its height.
    dialog->resize(200, 150);
    dialog->show();
    // Applies the new size to the parts at once; otherwise the logo's measured size could still be
    // that from before the resize.
    dialog->layout()->activate();
    EXPECT_LE(logo->width(), 512);
    EXPECT_LE(logo->height(), 200);
    EXPECT_GE(child<QListWidget>(dialog.get(), "listWidget")->minimumHeight(), 100);
    dialog->hide();
}

TEST_F(AboutBox, OkAndItsMnemonicAccept)
{
    struct Row
    {
        const char* name;
        bool byKey;
    };
    const Row rows[] = {{"click", false}, {"Alt+O", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QDialog> dialog = makeDialog();
        // Shown without exec(): nothing waits for the box.
        dialog->setWindowModality(Qt::NonModal);
        dialog->show();
        // A mnemonic works only in the active window, so the dialog is made active and waited for
        // before the key is sent.
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        // Connected before the click, because a mouse click can accept the dialog before
        // mouseClick returns, and the signal would be missed.
        QSignalSpy accepted(dialog.get(), &QDialog::accepted);
        if (row.byKey)
            QTest::keyClick(dialog.get(), Qt::Key_O, Qt::AltModifier);
        else
            QTest::mouseClick(child<QPushButton>(dialog.get(), "pushButton"), Qt::LeftButton);
        // A mnemonic presses the button visibly: the click comes a moment later.
        if (accepted.isEmpty())
            accepted.wait(2000);
        EXPECT_EQ(accepted.count(), 1);
        // Beyond the signal, the box must carry the accepted result and have closed itself.
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
    }
}

TEST_F(AboutBox, Screenshot)
{
    const std::unique_ptr<QDialog> dialog = makeDialog();
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    QCoreApplication::processEvents();
    const QImage image = dialog->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The image is measured in device pixels: at a ratio of 2, a box of 630 by 473 gives 1260 by
    // 946.
    EXPECT_EQ(image.size(), dialog->size() * dialog->devicePixelRatioF());
    QSet<QRgb> colours;
    // Looks at every third pixel in both directions and stops after the row in which the sixteenth
    // colour turns up, so a normal box needs only part of the image.
    for (int y = 0; y < image.height() && colours.size() < 16; y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GE(colours.size(), 16) << "the box shows logo, text and frame, not one flat colour";
    // The picture is stored only when the variable names a folder; an ordinary run leaves no file
    // behind.
    const QString folder = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(image.save(QDir(folder).filePath("about_box.png")));
    }
    dialog->hide();
}
