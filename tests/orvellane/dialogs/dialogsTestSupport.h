#pragma once
// Helpers of the dialog tests: a temporary runtime folder for the
// configuration files the dialogs read, questions answered by title, the
// user settings started afresh, and rendered widgets kept as pictures.

#include "scopedSetting.h"
#include "basecore/cDataValObj.h"
#include "basecore/cObj.h"
#include "basecore/cReg.h"
#include "flowcore/cPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace dialogstest {

// A runtime folder of its own for each test; the registry searches it for
// "config", "graphs" and "videos". Folders of earlier tests are gone, so
// only this one answers.
class RuntimeFolder
{
public:
    RuntimeFolder()
    {
        for (const char* sub : {"config", "graphs", "videos"})
            QDir(m_dir.path()).mkpath(QLatin1String(sub));
        cReg::instance().addRuntimePath(m_dir.path());
    }
    QString path() const { return m_dir.path(); }
    QString file(const QString& i_sub, const QString& i_name) const
    {
        return m_dir.path() + QLatin1Char('/') + i_sub + QLatin1Char('/') + i_name;
    }
    QString write(const QString& i_sub, const QString& i_name, const QByteArray& i_bytes) const
    {
        const QString name = file(i_sub, i_name);
        QFile out(name);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << name.toStdString();
        out.write(i_bytes);
        return name;
    }
    static QByteArray read(const QString& i_file)
    {
        QFile in(i_file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<unreadable>");
    }

private:
    QTemporaryDir m_dir;
};

// Answers every question by its title (the default button otherwise) and
// notes what was asked.
class Answers
{
public:
    Answers()
        : m_scope([this](const cPrompt::Question& q) {
            asked.append(q.title + QStringLiteral(": ") + q.text);
            const auto it = m_byTitle.find(q.title);
            return it == m_byTitle.end() ? q.defaultButton : it->second;
        })
    {
        m_scope.setOpenFileHandler([this](const cPrompt::OpenFileRequest& r) {
            openRequests.append(r.title + QStringLiteral(" | ") + r.filter);
            return openFiles.isEmpty() ? QStringList() : QStringList{openFiles.takeFirst()};
        });
    }
    void answer(const QString& i_title, cPrompt::EButton i_button) { m_byTitle[i_title] = i_button; }

    QStringList asked;
    QStringList openFiles;
    QStringList openRequests;

private:
    std::map<QString, cPrompt::EButton> m_byTitle;
    cPrompt::HandlerScope m_scope;
};

// The application's user settings start empty and are emptied again.
class FreshSettings
{
public:
    FreshSettings() { QSettings().clear(); }
    ~FreshSettings() { QSettings().clear(); }
};

using orvtest::ScopedSetting;

// Renders the widget; saves the picture into ORV_SCREENSHOT_DIR when set.
inline QImage renderWidget(QWidget& i_widget, const QString& i_name)
{
    QImage image(i_widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    i_widget.render(&image);
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + i_name + QStringLiteral(".png"));
    }
    return image;
}

// More than one colour: something was drawn.
inline int colourCount(const QImage& i_image, int i_limit = 16)
{
    QList<QRgb> seen;
    for (int y = 0; y < i_image.height(); y += 3)
        for (int x = 0; x < i_image.width(); x += 3) {
            const QRgb c = i_image.pixel(x, y);
            if (!seen.contains(c)) {
                seen.append(c);
                if (seen.size() >= i_limit)
                    return seen.size();
            }
        }
    return seen.size();
}

} // namespace dialogstest
