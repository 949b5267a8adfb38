// Times what the player sees on an X display, for the benchmark.
//
//   probe launch <x> <y> <rrggbb> <timeout ms> <program> [args...]
//       Starts the program and polls the screen pixel (x, y) until it shows
//       the colour (within 24 per channel). Prints "<pid> <ms>": the
//       program's process id and the milliseconds from starting it to the
//       pixel. The program keeps running.
//   probe click <x> <y> <timeout ms> <x1,y1> [<x2,y2>...]
//       Notes the pixels at the given points, clicks at (x, y) through the
//       XTEST extension and polls until every one of those pixels has
//       changed. Prints the milliseconds from the click to that moment.
//   probe pixel <x> <y>
//       Prints the colour of a screen pixel as rrggbb.
//
// Screen coordinates throughout. The polling reads one pixel at a time
// straight from the X server (XGetImage), well under a millisecond each.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// XTEST, from libXtst (installed with xdotool); declared here so that its
// development headers are not needed.
extern "C" {
int XTestFakeMotionEvent(Display *display, int screen, int x, int y, unsigned long delay);
int XTestFakeButtonEvent(Display *display, unsigned int button, int isPress, unsigned long delay);
}

namespace {

using Clock = std::chrono::steady_clock;

struct Point
{
    int x, y;
};

[[noreturn]] void die(const std::string &message)
{
    std::fprintf(stderr, "probe: %s\n", message.c_str());
    std::exit(2);
}

Display *openDisplay()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        die("cannot open the display");
    return display;
}

unsigned long pixel(Display *display, Point p)
{
    XImage *image = XGetImage(display, DefaultRootWindow(display), p.x, p.y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        die("cannot read the screen at " + std::to_string(p.x) + "," + std::to_string(p.y));
    const unsigned long value = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return value;
}

bool near(unsigned long a, unsigned long b)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > 24 || d < -24)
            return false;
    }
    return true;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int number(const char *text)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end)
        die(std::string("not a number: ") + text);
    return int(value);
}

Point point(const std::string &text)
{
    const auto comma = text.find(',');
    if (comma == std::string::npos)
        die("not a point: " + text);
    return {number(text.substr(0, comma).c_str()), number(text.substr(comma + 1).c_str())};
}

// Polls until done() or the timeout; a short pause between polls leaves the
// two cores to the program and the X server.
template<typename Done>
double pollUntil(Clock::time_point start, int timeoutMs, Done done)
{
    while (!done()) {
        if (millisecondsSince(start) > timeoutMs)
            die("timed out after " + std::to_string(timeoutMs) + " ms");
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    return millisecondsSince(start);
}

int launch(int argc, char **argv)
{
    if (argc < 7)
        die("launch <x> <y> <rrggbb> <timeout ms> <program> [args...]");
    const Point at{number(argv[2]), number(argv[3])};
    const unsigned long colour = std::strtoul(argv[4], nullptr, 16);
    const int timeoutMs = number(argv[5]);
    Display *display = openDisplay();
    if (near(pixel(display, at), colour))
        die("the pixel has that colour before the start");

    // The program must not inherit the probe's connection to the display.
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        die("cannot start the program");
    if (pid == 0) {
        // Its output goes to the probe's error output, so that a reader of
        // the probe's line is not kept waiting by the program.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execv(argv[6], argv + 6);
        std::perror("probe: exec");
        _exit(127);
    }
    const double ms = pollUntil(start, timeoutMs, [&] { return near(pixel(display, at), colour); });
    std::printf("%d %.1f\n", int(pid), ms);
    XCloseDisplay(display);
    return 0;
}

int click(int argc, char **argv)
{
    if (argc < 6)
        die("click <x> <y> <timeout ms> <x1,y1>...");
    const Point at{number(argv[2]), number(argv[3])};
    const int timeoutMs = number(argv[4]);
    std::vector<Point> watched;
    for (int i = 5; i < argc; ++i)
        watched.push_back(point(argv[i]));

    Display *display = openDisplay();
    XTestFakeMotionEvent(display, DefaultScreen(display), at.x, at.y, 0);
    XSync(display, False);
    // Let the program see the pointer arrive before the button goes down.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<unsigned long> before;
    for (const Point &p : watched)
        before.push_back(pixel(display, p));

    const auto start = Clock::now();
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
    const double ms = pollUntil(start, timeoutMs, [&] {
        for (size_t i = 0; i < watched.size(); ++i)
            if (pixel(display, watched[i]) == before[i])
                return false;
        return true;
    });
    std::printf("%.1f\n", ms);
    XCloseDisplay(display);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "launch")
        return launch(argc, argv);
    if (command == "click")
        return click(argc, argv);
    if (command == "pixel" && argc == 4) {
        Display *display = openDisplay();
        std::printf("%06lx\n", pixel(display, {number(argv[2]), number(argv[3])}));
        XCloseDisplay(display);
        return 0;
    }
    die("usage: probe launch|click|pixel ...");
}
