#pragma once
// Parses in progress, per thread a stack of (buffer start, file name), so
// that a syntax error deep inside nested reads can name its file, line and
// column although the grammar only sees character pointers.

#include "basecore/basecore_export.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QThread>
#include <QVector>

#include <mutex>

class BASECORE_EXPORT cErrorPos
{
public:
    typedef QPair<const char*, QString> Entry;

    static cErrorPos& instance();

    // Every reader pushes before it parses and pops afterwards, also on failure.
    void push(const Entry& entry);
    // Removes and returns the calling thread's top entry; (nullptr, "") when
    // the thread has none.
    Entry pop();
    // The file name of the calling thread's top entry; empty when there is none.
    QString topFilename();
    bool isEmpty() const;

    // Adds the lines and columns from the top entry's buffer start up to pos
    // (not included) to line and column, which the caller starts at 1, and
    // sets fileName to the top entry's name. Without an entry nothing is
    // counted and fileName is cleared.
    void getPosition(const char* pos, int& line, int& column, QString& fileName)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_stacks.constFind(QThread::currentThreadId());
        if (it == m_stacks.constEnd() || it->isEmpty()) {
            fileName.clear();
            return;
        }
        const Entry& top = it->last();
        if (top.first) {
            for (const char* p = top.first; p < pos; ++p) {
                if (*p == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
        }
        fileName = top.second;
    }

private:
    cErrorPos() = default;
    cErrorPos(const cErrorPos&) = delete;
    cErrorPos& operator=(const cErrorPos&) = delete;

    QMap<Qt::HANDLE, QVector<Entry>> m_stacks;
    mutable std::mutex m_mutex; // standard, so that ThreadSanitizer sees it
};
