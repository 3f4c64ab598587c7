#pragma once
// Makes every write past a few bytes fail, as on a full disk, for the scope
// of the object: a file size limit with its signal ignored.

#include <csignal>

#include <sys/resource.h>

class SmallFileLimit
{
public:
    explicit SmallFileLimit(rlim_t i_bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_kept);
        rlimit small = m_kept;
        small.rlim_cur = i_bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~SmallFileLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_kept);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    SmallFileLimit(const SmallFileLimit&) = delete;
    SmallFileLimit& operator=(const SmallFileLimit&) = delete;

    bool isActive() const { return m_active; }

private:
    rlimit m_kept{};
    bool m_active = false;
};
