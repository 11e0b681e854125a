// The browser build's C library has no mount namespaces: tests that ask for one get ENOSYS and skip,
// as they do on a machine that refuses them.
#include <cerrno>

extern "C" int unshare(int) {
    errno = ENOSYS;
    return -1;
}

extern "C" int mount(const char*, const char*, const char*, unsigned long, const void*) {
    errno = ENOSYS;
    return -1;
}
