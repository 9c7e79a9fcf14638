// In the sanitizer build no shared library is unloaded in a test process. The window tests load
// the graphics driver, and the GL and window libraries unload it again before the process ends;
// the leak check at exit then sees the driver's allocations only as "<unknown module>", which no
// suppression can tell from a leak of ours. Kept loaded, they carry their library's name, and
// tools/lsan-suppressions.txt leaves out those of the system's libraries.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

extern "C" int dlclose(void*) noexcept { return 0; }
#endif
