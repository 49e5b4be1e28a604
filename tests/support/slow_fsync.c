/* A disk whose flushes are slow, for one process: preloaded
 * (LD_PRELOAD=libslow_fsync.so), it makes every fsync and fdatasync wait
 * YY_SLOW_FSYNC_MS milliseconds before it does its work. A settings writer
 * under it holds the folder's lock that much longer for each change. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <time.h>

static void slowDown(void) {
    const char* ms = getenv("YY_SLOW_FSYNC_MS");
    long wait = ms != NULL ? atol(ms) : 0;
    struct timespec left = {wait / 1000, (wait % 1000) * 1000000L};
    while (wait > 0 && nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

int fsync(int fd) {
    static int (*real)(int) = NULL;
    if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    slowDown();
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int) = NULL;
    if (real == NULL) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    slowDown();
    return real(fd);
}
