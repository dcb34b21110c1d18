/* The input devices a headless wlroots compositor lacks: one pointer and one
 * keyboard on its seat, for as long as this runs. A client binds wl_pointer
 * and wl_keyboard only while the seat has the capability, and a surface is
 * told it has the keyboard only then; without them the compositor's cursor
 * commands (sway's "seat - cursor") reach nobody, and the first key of each
 * new virtual keyboard (wtype makes one per run) arrives before the client
 * has bound its keyboard, and is lost.
 *
 * The pointer also moves and presses as told on standard input, one command
 * a line, each sent as one pointer frame:
 *   move X Y W H    to (X, Y) of an area W x H mapped over the outputs
 *   press | release the primary button
 * and the keyboard, whose keys stay down until told otherwise (a program
 * of its own per key, as wtype is, gives up its keys when it ends):
 *   key CODE down | up   an evdev key code
 *   mods MASK            the depressed modifiers (Shift 1, Control 4)
 * While a button is held, sway's own cursor commands send the surface no
 * motion; a device's input does, as a user's hand would.
 *
 * They stay until standard input closes: sway 1.7 on the headless backend
 * crashes when a virtual pointer that moved goes away. Prints "ready" once
 * the compositor has both. */
#define _GNU_SOURCE
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#define KEYMAP_FORMAT_XKB_V1 1

static struct zwlr_virtual_pointer_manager_v1 *pointers;
static struct zwp_virtual_keyboard_manager_v1 *keyboards;
static struct wl_seat *seat;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface, uint32_t version) {
  (void)data;
  (void)version;
  if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
    pointers = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
  else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
    keyboards = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
  else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
    seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
}

static void global_remove(void *data, struct wl_registry *registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = { global, global_remove };

/* A keyboard must bring its keymap before the compositor may send it on. */
static int send_keymap(struct zwp_virtual_keyboard_v1 *keyboard) {
  struct xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  struct xkb_keymap *keymap = context ? xkb_keymap_new_from_names(context, NULL, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
  char *text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : NULL;
  if (!text) return -1;
  size_t size = strlen(text) + 1;
  int fd = memfd_create("keymap", MFD_CLOEXEC);
  if (fd < 0 || write(fd, text, size) != (ssize_t)size) return -1;
  zwp_virtual_keyboard_v1_keymap(keyboard, KEYMAP_FORMAT_XKB_V1, fd, size);
  return 0;
}

#define BUTTON_LEFT 0x110

static uint32_t now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static void command(struct zwlr_virtual_pointer_v1 *pointer, struct zwp_virtual_keyboard_v1 *keyboard, const char *line) {
  unsigned x, y, w, h, code, mask;
  char state[8];
  if (sscanf(line, "key %u %7s", &code, state) == 2 && (strcmp(state, "down") == 0 || strcmp(state, "up") == 0)) {
    zwp_virtual_keyboard_v1_key(keyboard, now_ms(), code, strcmp(state, "down") == 0 ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    return;
  }
  if (sscanf(line, "mods %u", &mask) == 1) {
    zwp_virtual_keyboard_v1_modifiers(keyboard, mask, 0, 0, 0);
    return;
  }
  if (sscanf(line, "move %u %u %u %u", &x, &y, &w, &h) == 4)
    zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), x, y, w, h);
  else if (strcmp(line, "press") == 0)
    zwlr_virtual_pointer_v1_button(pointer, now_ms(), BUTTON_LEFT, 1);
  else if (strcmp(line, "release") == 0)
    zwlr_virtual_pointer_v1_button(pointer, now_ms(), BUTTON_LEFT, 0);
  else {
    fprintf(stderr, "seat-devices: unknown command \"%s\"\n", line);
    return;
  }
  zwlr_virtual_pointer_v1_frame(pointer);
}

int main(void) {
  struct wl_display *display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "seat-devices: no Wayland display\n");
    return 1;
  }
  struct wl_registry *registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!pointers || !keyboards || !seat) {
    fprintf(stderr, "seat-devices: the compositor offers no virtual pointers or keyboards\n");
    return 1;
  }
  struct zwlr_virtual_pointer_v1 *pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointers, seat);
  struct zwp_virtual_keyboard_v1 *keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboards, seat);
  if (send_keymap(keyboard) < 0) {
    fprintf(stderr, "seat-devices: no keymap\n");
    return 1;
  }
  if (wl_display_roundtrip(display) < 0) {
    fprintf(stderr, "seat-devices: the compositor refused the devices\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);

  char line[256];
  size_t used = 0;
  struct pollfd fds[2] = { { wl_display_get_fd(display), POLLIN, 0 }, { STDIN_FILENO, POLLIN, 0 } };
  for (;;) {
    wl_display_flush(display);
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[0].revents & POLLIN) {
      if (wl_display_dispatch(display) < 0) return 0;
    } else if (fds[0].revents & (POLLERR | POLLHUP)) {
      return 0;
    }
    if (fds[1].revents) {
      ssize_t n = read(STDIN_FILENO, line + used, sizeof line - 1 - used);
      if (n <= 0) return 0;
      used += (size_t)n;
      char *start = line;
      for (char *end; (end = memchr(start, '\n', used - (size_t)(start - line))); start = end + 1) {
        *end = '\0';
        command(pointer, keyboard, start);
      }
      used -= (size_t)(start - line);
      memmove(line, start, used);
      // A line longer than the buffer is no command; drop it.
      if (used == sizeof line - 1) used = 0;
    }
  }
}
