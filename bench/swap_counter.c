/* Preloaded into a program a benchmark starts: counts the program's buffer swaps (every SDL_GL_SwapWindow; SDL
 * reaches glXSwapBuffers through its own lookup, which no preload sees) into an 8-byte file named by
 * ORVIK_SWAP_COUNT_FILE, shared with the benchmark through mmap, so frames are counted as the program shows
 * them and not as the X server happens to report damage. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

typedef void (*SwapFn)(void*);

static volatile uint64_t* Counter(void) {
    static volatile uint64_t* counter = NULL;
    static int tried = 0;
    if (!tried) {
        tried = 1;
        const char* path = getenv("ORVIK_SWAP_COUNT_FILE");
        const int fd = path ? open(path, O_RDWR | O_CLOEXEC) : -1;
        if (fd >= 0) {
            void* p = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            close(fd);
            if (p != MAP_FAILED) counter = (volatile uint64_t*)p;
        }
    }
    return counter;
}

void SDL_GL_SwapWindow(void* window) {
    static SwapFn next = NULL;
    if (!next) next = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    volatile uint64_t* counter = Counter();
    if (counter) __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
    if (next) next(window);
}
