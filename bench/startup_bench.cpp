// Measures how fast a program shows its first window, and how much memory it
// has needed by then, against a baseline program.
//
//   startup_bench RUNS PROGRAM BASELINE
//
// Runs PROGRAM and BASELINE alternately, RUNS times each, on the X display in
// DISPLAY. For each run it times from exec to the first damage of a mapped
// window after which the window shows more than one colour, that is, the
// first frame the program draws on the X server (a window the server merely
// fills with its background colour does not count), then reads the
// process's peak resident memory and ends it. Prints
// the medians and the ratios program / baseline.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double firstFrameMs;
    long peakRssKiB;
};

// VmHWM: the most resident memory the process has had.
long peakRssKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// A desktop's windows come and go while they are watched, and not every
// window can carry Damage: input-only windows answer BadMatch, windows gone
// before the request BadWindow. Such errors concern windows that are not the
// program's first frame; they are counted, never fatal.
int ignoredErrors = 0;

int ignoreError(Display *, XErrorEvent *)
{
    ++ignoredErrors;
    return 0;
}

// Reads a window's pixels through shared memory where the server offers it.
// A plain XGetImage of a window this size takes the server and this process
// several milliseconds; done on the server's background fill, it held up
// the program's own first frame, which was then read late.
class WindowGrabber
{
public:
    explicit WindowGrabber(Display *display)
        : display(display)
    {
        if (!XShmQueryExtension(display))
            return;
        const Screen *screen = DefaultScreenOfDisplay(display);
        const std::size_t size = std::size_t(WidthOfScreen(screen)) * HeightOfScreen(screen) * 4;
        segment.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (segment.shmid < 0)
            return;
        segment.shmaddr = static_cast<char *>(shmat(segment.shmid, nullptr, 0));
        segment.readOnly = False;
        shmctl(segment.shmid, IPC_RMID, nullptr); // gone once both sides detach
        if (segment.shmaddr == reinterpret_cast<char *>(-1))
            return;
        if (!XShmAttach(display, &segment)) {
            shmdt(segment.shmaddr);
            return;
        }
        XSync(display, False);
        capacity = size;
    }
    ~WindowGrabber()
    {
        if (capacity) {
            XShmDetach(display, &segment);
            shmdt(segment.shmaddr);
        }
    }
    WindowGrabber(const WindowGrabber &) = delete;
    WindowGrabber &operator=(const WindowGrabber &) = delete;

    // Whether the window shows more than one colour: something drawn, beyond
    // the background the server fills a window with when it has one.
    bool hasDrawing(Window window)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
            return false;
        XImage *image = nullptr;
        const bool shared = capacity >= std::size_t(attributes.width) * attributes.height * 4;
        if (shared) {
            image = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, segment.shmaddr,
                                    &segment, attributes.width, attributes.height);
            if (image && !XShmGetImage(display, window, image, 0, 0, AllPlanes)) {
                image->data = nullptr;
                XDestroyImage(image);
                image = nullptr;
            }
        } else {
            image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        }
        if (!image)
            return false;
        const bool drawn = severalColours(image);
        if (shared)
            image->data = nullptr; // the segment is not the image's to free
        XDestroyImage(image);
        return drawn;
    }

private:
    static bool severalColours(XImage *image)
    {
        if (image->bits_per_pixel == 32) {
            // Read where the pixels lie: a call per pixel through XGetPixel
            // would take a millisecond or two on a uniform window.
            const std::uint32_t mask = image->red_mask | image->green_mask | image->blue_mask;
            const std::uint32_t first = *reinterpret_cast<const std::uint32_t *>(image->data) & mask;
            for (int y = 0; y < image->height; ++y) {
                const auto *row = reinterpret_cast<const std::uint32_t *>(image->data + std::ptrdiff_t(y) * image->bytes_per_line);
                for (int x = 0; x < image->width; ++x)
                    if ((row[x] & mask) != first)
                        return true;
            }
            return false;
        }
        const unsigned long first = XGetPixel(image, 0, 0);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                if (XGetPixel(image, x, y) != first)
                    return true;
        return false;
    }

    Display *display;
    XShmSegmentInfo segment{};
    std::size_t capacity = 0;
};

bool nextEvent(Display *display, XEvent &event, Clock::time_point deadline)
{
    while (!XPending(display)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, int(left.count()));
    }
    XNextEvent(display, &event);
    return true;
}

std::optional<Sample> runOnce(Display *display, WindowGrabber &grabber, int damageEventBase, const char *program)
{
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(program, program, static_cast<char *>(nullptr));
        _exit(127);
    }

    std::set<Window> mapped;
    std::optional<double> firstFrameMs;
    const Clock::time_point deadline = start + std::chrono::seconds(20);
    XEvent event;
    while (!firstFrameMs && nextEvent(display, event, deadline)) {
        if (event.type == CreateNotify) {
            // Watched from creation on, so that no drawing can come before the watch.
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
            XFlush(display);
        } else if (event.type == MapNotify) {
            mapped.insert(event.xmap.window);
        } else if (event.type == damageEventBase + XDamageNotify) {
            const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            if (!mapped.count(damage.drawable))
                continue;
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            // Armed again for the next drawing; the server filling a window
            // with its background colour is damage too, but not a frame.
            XDamageSubtract(display, damage.damage, None, None);
            if (grabber.hasDrawing(damage.drawable))
                firstFrameMs = ms;
        }
    }

    std::optional<Sample> sample;
    if (firstFrameMs) {
        usleep(300'000); // let the first frame's work settle before reading the peak
        sample = Sample{*firstFrameMs, peakRssKiB(pid)};
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XSelectInput(display, root, NoEventMask);
    XSync(display, True);
    return sample;
}

template <typename T>
double median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? double(values[n / 2]) : (double(values[n / 2 - 1]) + double(values[n / 2])) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM BASELINE\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const char *programs[2] = {argv[2], argv[3]};

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreError);
    int damageEventBase = 0, damageErrorBase = 0;
    if (!XDamageQueryExtension(display, &damageEventBase, &damageErrorBase)) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 1;
    }

    std::vector<double> frames[2];
    std::vector<long> rss[2];
    WindowGrabber grabber(display);
    runOnce(display, grabber, damageEventBase, programs[1]); // warm the file cache for both
    runOnce(display, grabber, damageEventBase, programs[0]);
    for (int run = 0; run < runs; ++run) {
        for (int k = 0; k < 2; ++k) {
            const int which = (run % 2) ? 1 - k : k; // alternate which goes first
            const std::optional<Sample> sample = runOnce(display, grabber, damageEventBase, programs[which]);
            if (!sample) {
                std::fprintf(stderr, "%s showed no frame within 20 s\n", programs[which]);
                return 1;
            }
            frames[which].push_back(sample->firstFrameMs);
            rss[which].push_back(sample->peakRssKiB);
        }
    }

    const double frame[2] = {median(frames[0]), median(frames[1])};
    const double memory[2] = {median(rss[0]), median(rss[1])};
    std::printf("%d runs each, medians\n", runs);
    std::printf("%-10s first frame %8.1f ms   peak RSS %8.0f KiB   %s\n", "program", frame[0], memory[0], programs[0]);
    std::printf("%-10s first frame %8.1f ms   peak RSS %8.0f KiB   %s\n", "baseline", frame[1], memory[1], programs[1]);
    std::printf("ratio program/baseline: first frame %.3f (target 1.10), peak RSS %.3f (target 1.05)\n",
                frame[0] / frame[1], memory[0] / memory[1]);
    if (ignoredErrors)
        std::printf("(%d X errors about windows that could not be watched were ignored)\n", ignoredErrors);
    return 0; // the grabber lets its segment go while the display is still open
}
