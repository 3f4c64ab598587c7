// Takes one of the application's event types from Qt, then loads basecore,
// whose start-up must refuse to run and end the process with exit code 1.

#include <QEvent>

#include <dlfcn.h>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    QEvent::registerEventType(1005);
    if (!dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL)) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 3;
    }
    return 0;
}
