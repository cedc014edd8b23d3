#include "platform/system/ProcessSetup.h"

#include <QtGlobal>
#include <ctime>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void SetUpProcess()
{
#if defined(Q_OS_LINUX)
    // An empty TZ means UTC to the C library: only an unset one is named.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    tzset();
#endif
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

void ReleaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
