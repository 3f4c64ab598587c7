#include "basecore/cErrorPos.h"

cErrorPos& cErrorPos::instance()
{
    static cErrorPos s_instance;
    return s_instance;
}

void cErrorPos::push(const Entry& entry)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stacks[QThread::currentThreadId()].append(entry);
}

cErrorPos::Entry cErrorPos::pop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_stacks.find(QThread::currentThreadId());
    if (it == m_stacks.end() || it->isEmpty())
        return Entry(nullptr, QString());
    Entry top = it->takeLast();
    // Thread ids are reused; an empty stack is dropped so that the map does
    // not grow with every short-lived reader thread.
    if (it->isEmpty())
        m_stacks.erase(it);
    return top;
}

QString cErrorPos::topFilename()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_stacks.constFind(QThread::currentThreadId());
    if (it == m_stacks.constEnd() || it->isEmpty())
        return QString();
    return it->last().second;
}

bool cErrorPos::isEmpty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_stacks.constFind(QThread::currentThreadId());
    return it == m_stacks.constEnd() || it->isEmpty();
}
