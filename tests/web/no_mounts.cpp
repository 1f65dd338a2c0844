// The web build's C library has no mount(): under node the tests that mount a small or
// read-only disk find none, and skip as they do natively without the right to mount.
#include <sys/mount.h>

#include <cerrno>

extern "C" int mount(const char*, const char*, const char*, unsigned long, const void*) {
  errno = ENOSYS;
  return -1;
}

extern "C" int umount2(const char*, int) {
  errno = ENOSYS;
  return -1;
}
