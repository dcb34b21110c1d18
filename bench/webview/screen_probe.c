/* Real X input and the screen's answer to it, timed from the outside.
 *
 *   screen_probe key-watch KEYS X Y W H
 *       Points at (X, Y), presses KEYS ("ctrl+comma") through XTest and
 *       watches the rectangle until it has not changed for a while. Prints
 *       when it first changed and when it first showed its final picture,
 *       in ms from the key press.
 *   screen_probe strokes COUNT RATE X Y W H
 *       Draws COUNT short strokes (press, ten moves, release) inside the
 *       rectangle at RATE input events a second, then watches the whole
 *       screen until it settles. Prints how long the input took and how long
 *       after its last event the screen showed its final picture.
 *   screen_probe pace COUNT X Y
 *       Presses at (X, Y) and moves the pointer COUNT times 4 px to the
 *       right, at a human pace: each move 16 ms after the one before, or
 *       later when that one's ink has not shown yet. Prints, per move, how
 *       long after it the screen around its segment first changed (-1: not
 *       within the limit), then releases.
 *
 * Output is one line of JSON on standard output. Every wait has a limit. */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#define SETTLE_MS 2500.0
#define WATCH_LIMIT_MS 180000.0

static xcb_connection_t *conn;
static xcb_screen_t *screen;

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static void sleep_until(double when_ms) {
    struct timespec t = {(time_t)(when_ms / 1e3), (long)((when_ms - (double)(time_t)(when_ms / 1e3) * 1e3) * 1e6)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, NULL) != 0) {
    }
}

static void sync_server(void) { free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), NULL)); }

static void fake(uint8_t type, uint8_t detail, int16_t x, int16_t y) {
    xcb_test_fake_input(conn, type, detail, XCB_CURRENT_TIME, screen->root, x, y, 0);
}

static void pointer_to(int x, int y) { fake(XCB_MOTION_NOTIFY, 0, (int16_t)x, (int16_t)y); }

/* ---- grabbing pixels through shared memory ---- */

struct grabber {
    xcb_shm_seg_t seg;
    int shmid;
    uint8_t *data;
    int x, y, w, h;
};

static int grabber_open(struct grabber *g, int x, int y, int w, int h) {
    g->x = x, g->y = y, g->w = w, g->h = h;
    size_t bytes = (size_t)w * (size_t)h * 4;
    g->shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (g->shmid < 0) return -1;
    g->data = shmat(g->shmid, NULL, 0);
    shmctl(g->shmid, IPC_RMID, NULL);
    if (g->data == (void *)-1) return -1;
    g->seg = xcb_generate_id(conn);
    xcb_void_cookie_t c = xcb_shm_attach_checked(conn, g->seg, (uint32_t)g->shmid, 0);
    xcb_generic_error_t *e = xcb_request_check(conn, c);
    if (e) {
        free(e);
        return -1;
    }
    return 0;
}

/* One picture of the rectangle, reduced to a hash. */
static uint64_t grab_hash(struct grabber *g) {
    xcb_shm_get_image_reply_t *r = xcb_shm_get_image_reply(
        conn,
        xcb_shm_get_image(conn, screen->root, (int16_t)g->x, (int16_t)g->y, (uint16_t)g->w, (uint16_t)g->h, ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, g->seg, 0),
        NULL);
    if (!r) {
        fprintf(stderr, "screen_probe: the screen could not be read\n");
        exit(2);
    }
    free(r);
    const uint64_t *words = (const uint64_t *)g->data;
    size_t n = (size_t)g->w * (size_t)g->h / 2;
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; i++) h = (h ^ (words[i] & 0x00ffffff00ffffffull)) * 1099511628211ull;
    return h;
}

struct sample {
    double at;
    uint64_t hash;
};

struct watch_result {
    double first_change;  /* -1 when it never changed */
    double final;         /* first time the final picture showed */
    int settled;
};

/* Polls until the picture has not changed for SETTLE_MS; times are from `origin`. */
static struct watch_result watch(struct grabber *g, uint64_t initial, double origin) {
    size_t cap = 1 << 16, n = 0;
    struct sample *s = malloc(cap * sizeof *s);
    struct watch_result out = {-1, -1, 0};
    double last_change = now_ms();
    uint64_t current = initial;
    while (now_ms() - origin < WATCH_LIMIT_MS) {
        uint64_t h = grab_hash(g);
        double at = now_ms();
        if (n == cap) s = realloc(s, (cap *= 2) * sizeof *s);
        s[n++] = (struct sample){at, h};
        if (h != current) {
            current = h;
            last_change = at;
            if (out.first_change < 0 && h != initial) out.first_change = at - origin;
        }
        if (at - last_change >= SETTLE_MS) {
            out.settled = 1;
            break;
        }
    }
    /* The final picture is the one of the last run of equal samples. */
    size_t k = n;
    while (k > 0 && s[k - 1].hash == current) k--;
    if (k < n) out.final = s[k].at - origin;
    free(s);
    return out;
}

/* ---- keys ---- */

static xcb_keycode_t keycode_of(xcb_key_symbols_t *syms, const char *name) {
    struct {
        const char *name;
        xcb_keysym_t sym;
    } table[] = {{"ctrl", 0xffe3}, {"shift", 0xffe1}, {"alt", 0xffe9}, {"comma", 0x002c},
                 {"escape", 0xff1b}, {"space", 0x0020}};
    xcb_keysym_t sym = 0;
    for (size_t i = 0; i < sizeof table / sizeof table[0]; i++)
        if (strcmp(table[i].name, name) == 0) sym = table[i].sym;
    if (!sym && strlen(name) == 1) sym = (xcb_keysym_t)(unsigned char)name[0];
    xcb_keycode_t *codes = sym ? xcb_key_symbols_get_keycode(syms, sym) : NULL;
    xcb_keycode_t code = codes ? codes[0] : 0;
    free(codes);
    if (!code) {
        fprintf(stderr, "screen_probe: unknown key %s\n", name);
        exit(2);
    }
    return code;
}

static int key_watch(char **argv) {
    int x = atoi(argv[1]), y = atoi(argv[2]), w = atoi(argv[3]), h = atoi(argv[4]);
    xcb_key_symbols_t *syms = xcb_key_symbols_alloc(conn);
    xcb_keycode_t codes[8];
    int count = 0;
    char *keys = strdup(argv[0]);
    for (char *part = strtok(keys, "+"); part && count < 8; part = strtok(NULL, "+")) codes[count++] = keycode_of(syms, part);
    free(keys);

    struct grabber g;
    if (grabber_open(&g, x, y, w, h) != 0) {
        fprintf(stderr, "screen_probe: no shared-memory images\n");
        return 2;
    }
    /* Without a window manager the keyboard follows the pointer. */
    pointer_to(x + w / 2, y + h / 2);
    sync_server();
    uint64_t initial = grab_hash(&g);
    for (int i = 0; i < count; i++) fake(XCB_KEY_PRESS, codes[i], 0, 0);
    for (int i = count - 1; i >= 0; i--) fake(XCB_KEY_RELEASE, codes[i], 0, 0);
    sync_server();
    double origin = now_ms();
    struct watch_result r = watch(&g, initial, origin);
    printf("{\"firstChangeMs\":%.1f,\"finalMs\":%.1f,\"settled\":%s}\n", r.first_change, r.final,
           r.settled ? "true" : "false");
    xcb_key_symbols_free(syms);
    return r.settled && r.first_change >= 0 ? 0 : 1;
}

/* ---- strokes ---- */

static int strokes(char **argv) {
    int count = atoi(argv[0]);
    double rate = atof(argv[1]);
    int x = atoi(argv[2]), y = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
    if (count <= 0 || rate <= 0 || w < 100 || h < 100) {
        fprintf(stderr, "screen_probe: strokes COUNT RATE X Y W H\n");
        return 2;
    }
    struct grabber g;
    if (grabber_open(&g, 0, 0, screen->width_in_pixels, screen->height_in_pixels) != 0) {
        fprintf(stderr, "screen_probe: no shared-memory images\n");
        return 2;
    }
    const int moves = 10;
    const double interval = 1000.0 / rate;
    uint32_t seed = 12345;
    double start = now_ms(), next = start;
    long events = 0;
    for (int i = 0; i < count; i++) {
        seed = seed * 1103515245u + 12345u;
        int sx = x + (int)((seed >> 8) % (uint32_t)(w - 90));
        seed = seed * 1103515245u + 12345u;
        int sy = y + 20 + (int)((seed >> 8) % (uint32_t)(h - 40));
        pointer_to(sx, sy);
        fake(XCB_BUTTON_PRESS, 1, 0, 0);
        xcb_flush(conn);
        events++;
        sleep_until(next += interval);
        for (int m = 1; m <= moves; m++) {
            pointer_to(sx + m * 8, sy + ((m & 1) ? 6 : -6));
            xcb_flush(conn);
            events++;
            sleep_until(next += interval);
        }
        fake(XCB_BUTTON_RELEASE, 1, 0, 0);
        xcb_flush(conn);
        events++;
        if (i + 1 < count) sleep_until(next += interval);
    }
    sync_server();
    double origin = now_ms();
    uint64_t at_end = grab_hash(&g);
    struct watch_result r = watch(&g, at_end, origin);
    double lag = r.final < 0 ? 0 : r.final;
    printf("{\"strokes\":%d,\"events\":%ld,\"inputMs\":%.1f,\"ratePerSecond\":%.1f,\"finalAfterMs\":%.1f,\"settled\":%s}\n",
           count, events, origin - start, (double)events * 1000.0 / (origin - start), lag, r.settled ? "true" : "false");
    return r.settled ? 0 : 1;
}

/* ---- single moves at a human pace ---- */

#define PACE_STEP 4
#define PACE_INTERVAL_MS 16.0
#define PACE_LIMIT_MS 500.0
/* Around a segment: wide enough for the pen's outline, and clear of the
 * tool cursor, which sits 15 px right of and above the pointer. */
#define PACE_MARGIN 6

static int pace(char **argv) {
    int count = atoi(argv[0]);
    int x = atoi(argv[1]), y = atoi(argv[2]);
    if (count <= 0 || x < PACE_MARGIN || y < PACE_MARGIN ||
        x + count * PACE_STEP + PACE_MARGIN >= screen->width_in_pixels || y + PACE_MARGIN >= screen->height_in_pixels) {
        fprintf(stderr, "screen_probe: pace COUNT X Y, inside the screen\n");
        return 2;
    }
    struct grabber g;
    if (grabber_open(&g, 0, 0, PACE_STEP + 2 * PACE_MARGIN, 2 * PACE_MARGIN) != 0) {
        fprintf(stderr, "screen_probe: no shared-memory images\n");
        return 2;
    }
    double *ink = calloc((size_t)count, sizeof *ink);
    pointer_to(x, y);
    fake(XCB_BUTTON_PRESS, 1, 0, 0);
    sync_server();
    /* The press's dot shows and the stroke begins before the first move. */
    sleep_until(now_ms() + 150.0);
    double next = now_ms();
    for (int i = 0; i < count; i++) {
        int from = x + i * PACE_STEP;
        g.x = from - PACE_MARGIN;
        g.y = y - PACE_MARGIN;
        sleep_until(next);
        uint64_t before = grab_hash(&g);
        pointer_to(from + PACE_STEP, y);
        xcb_flush(conn);
        double sent = now_ms();
        next = sent + PACE_INTERVAL_MS;
        ink[i] = -1;
        while (now_ms() - sent < PACE_LIMIT_MS) {
            uint64_t h = grab_hash(&g);
            if (h != before) {
                ink[i] = now_ms() - sent;
                break;
            }
            sleep_until(now_ms() + 0.25);
        }
        if (now_ms() > next) next = now_ms();
    }
    fake(XCB_BUTTON_RELEASE, 1, 0, 0);
    sync_server();
    printf("{\"moves\":%d,\"inkMs\":[", count);
    for (int i = 0; i < count; i++) printf("%s%.2f", i ? "," : "", ink[i]);
    printf("]}\n");
    free(ink);
    return 0;
}

int main(int argc, char **argv) {
    int which = 0;
    conn = xcb_connect(NULL, &which);
    if (xcb_connection_has_error(conn)) {
        fprintf(stderr, "screen_probe: cannot open the display\n");
        return 2;
    }
    const xcb_setup_t *setup = xcb_get_setup(conn);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < which; i++) xcb_screen_next(&it);
    screen = it.data;
    if (argc == 7 && strcmp(argv[1], "key-watch") == 0) return key_watch(argv + 2);
    if (argc == 8 && strcmp(argv[1], "strokes") == 0) return strokes(argv + 2);
    if (argc == 5 && strcmp(argv[1], "pace") == 0) return pace(argv + 2);
    fprintf(stderr, "usage: screen_probe key-watch KEYS X Y W H | strokes COUNT RATE X Y W H | pace COUNT X Y\n");
    return 2;
}
