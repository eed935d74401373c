// Moves the wall clock of a process, and of every process it starts, by a fixed number of seconds
// (ZUNDA_RELOGIO_DESLOCAMENTO, signed), for running the suite as if it were another day: the database
// server, the test programs and the tools they call all read the same moved clock. Loaded with
// LD_PRELOAD by scripts/test (ZUNDA_FAKE_TIME).
//
// Only the wall clock moves (CLOCK_REALTIME and its coarse form, gettimeofday, time). Waits, timers and
// the monotonic clocks stay untouched, so lock and statement time-outs, event loops and sleeps behave as
// they do for real.
#include <cstdlib>

#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

namespace {

long deslocamento()
{
    static const long segundos = [] {
        const char* v = std::getenv("ZUNDA_RELOGIO_DESLOCAMENTO");
        return v ? std::strtol(v, nullptr, 10) : 0L;
    }();
    return segundos;
}

template <typename F> F real(const char* nome)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome));
}

} // namespace

extern "C" {

int clock_gettime(clockid_t relogio, struct timespec* ts) noexcept
{
    static const auto original = real<int (*)(clockid_t, struct timespec*)>("clock_gettime");
    const int r = original(relogio, ts);
    if (r == 0 && (relogio == CLOCK_REALTIME || relogio == CLOCK_REALTIME_COARSE))
        ts->tv_sec += deslocamento();
    return r;
}

int gettimeofday(struct timeval* tv, void* tz) noexcept
{
    static const auto original = real<int (*)(struct timeval*, void*)>("gettimeofday");
    const int r = original(tv, tz);
    if (r == 0)
        tv->tv_sec += deslocamento();
    return r;
}

time_t time(time_t* t) noexcept
{
    struct timespec ts;
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0)
        return static_cast<time_t>(-1);
    if (t)
        *t = ts.tv_sec;
    return ts.tv_sec;
}

int timespec_get(struct timespec* ts, int base) noexcept
{
    if (base != TIME_UTC || clock_gettime(CLOCK_REALTIME, ts) != 0)
        return 0;
    return base;
}

} // extern "C"
