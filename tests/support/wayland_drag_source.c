// A file manager's part in a Wayland drag and drop, for the end-to-end tests: a toplevel of its own
// (plain cyan, of the size the shell asks for, or 200 pixels square) that, on the first press of
// the left button on it, starts dragging the URIs named on its command line as text/uri-list,
// offering to copy them. The compositor takes a drag only with the serial of a real press on the
// source's own window: the test presses there and carries the pointer to the target. Each step is
// one line on standard output.
// Exit status: 0 once the files have been dropped and sent to the target (or the target said it
// has finished with them: not every target says so), 1 if the drag was cancelled, 2 if the
// compositor lacks what a drag needs.
// Usage: wayland_drag_source URI...
#define _GNU_SOURCE
#include <linux/input-event-codes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

enum { kDefaultSize = 200 };  // when the shell leaves the size to the window

struct source {
  struct wl_compositor* compositor;
  struct wl_shm* shm;
  struct wl_seat* seat;
  struct wl_data_device_manager* manager;
  struct xdg_wm_base* wm_base;
  struct wl_surface* surface;
  struct wl_buffer* buffer;
  struct wl_pointer* pointer;
  struct wl_data_device* device;
  int width, height;
  int configured;
  int pointer_inside;
  int dragging;
  int dropped;
  int status;  // -1 while the drag goes on
  char* uri_list;
};

static void say(const char* line) {
  printf("%s\n", line);
  fflush(stdout);
}

// --- the data source: what the target learns of the drag, and the data it asks for ---------------

static void source_target(void* data, struct wl_data_source* source, const char* mime_type) {
  (void)data, (void)source;
  printf("target %s\n", mime_type != NULL ? mime_type : "none");
  fflush(stdout);
}

static void source_send(void* data, struct wl_data_source* source, const char* mime_type, int fd) {
  (void)source;
  struct source* self = data;
  const char* at = self->uri_list;
  size_t left = strlen(at);
  while (left > 0) {
    const ssize_t written = write(fd, at, left);
    if (written <= 0) break;
    at += written;
    left -= (size_t)written;
  }
  close(fd);
  printf("sent %s\n", mime_type);
  fflush(stdout);
  if (self->dropped) self->status = 0;
}

static void source_cancelled(void* data, struct wl_data_source* source) {
  (void)source;
  say("cancelled");
  ((struct source*)data)->status = 1;
}

static void source_drop_performed(void* data, struct wl_data_source* source) {
  (void)source;
  ((struct source*)data)->dropped = 1;
  say("dropped");
}

static void source_finished(void* data, struct wl_data_source* source) {
  (void)source;
  say("finished");
  ((struct source*)data)->status = 0;
}

static void source_action(void* data, struct wl_data_source* source, uint32_t action) {
  (void)data, (void)source;
  printf("action %s\n", action == WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY ? "copy" : "other");
  fflush(stdout);
}

static const struct wl_data_source_listener source_listener = {
    .target = source_target,
    .send = source_send,
    .cancelled = source_cancelled,
    .dnd_drop_performed = source_drop_performed,
    .dnd_finished = source_finished,
    .action = source_action,
};

// --- the pointer: a press of the left button on the surface starts the drag ----------------------

static void start_drag(struct source* self, uint32_t serial) {
  struct wl_data_source* offer = wl_data_device_manager_create_data_source(self->manager);
  wl_data_source_add_listener(offer, &source_listener, self);
  wl_data_source_offer(offer, "text/uri-list");
  wl_data_source_set_actions(offer, WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY);
  wl_data_device_start_drag(self->device, offer, self->surface, NULL, serial);
  self->dragging = 1;
  say("dragging");
}

static void pointer_enter(void* data, struct wl_pointer* pointer, uint32_t serial,
                          struct wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  (void)pointer, (void)serial, (void)x, (void)y;
  struct source* self = data;
  self->pointer_inside = surface == self->surface;
}

static void pointer_leave(void* data, struct wl_pointer* pointer, uint32_t serial,
                          struct wl_surface* surface) {
  (void)pointer, (void)serial, (void)surface;
  ((struct source*)data)->pointer_inside = 0;
}

static void pointer_motion(void* data, struct wl_pointer* pointer, uint32_t time, wl_fixed_t x,
                           wl_fixed_t y) {
  (void)data, (void)pointer, (void)time, (void)x, (void)y;
}

static void pointer_button(void* data, struct wl_pointer* pointer, uint32_t serial, uint32_t time,
                           uint32_t button, uint32_t state) {
  (void)pointer, (void)time;
  struct source* self = data;
  if (self->pointer_inside && !self->dragging && button == BTN_LEFT &&
      state == WL_POINTER_BUTTON_STATE_PRESSED) {
    start_drag(self, serial);
  }
}

static void pointer_axis(void* data, struct wl_pointer* pointer, uint32_t time, uint32_t axis,
                         wl_fixed_t value) {
  (void)data, (void)pointer, (void)time, (void)axis, (void)value;
}

static const struct wl_pointer_listener pointer_listener = {
    .enter = pointer_enter,
    .leave = pointer_leave,
    .motion = pointer_motion,
    .button = pointer_button,
    .axis = pointer_axis,
};

// --- the window: a toplevel filled with cyan once the shell has configured it --------------------

static void wm_base_ping(void* data, struct xdg_wm_base* wm_base, uint32_t serial) {
  (void)data;
  xdg_wm_base_pong(wm_base, serial);
}

static const struct xdg_wm_base_listener wm_base_listener = {.ping = wm_base_ping};

static struct wl_buffer* cyan_buffer(struct wl_shm* shm, int width, int height);

static void surface_configure(void* data, struct xdg_surface* xdg_surface, uint32_t serial) {
  struct source* self = data;
  xdg_surface_ack_configure(xdg_surface, serial);
  if (self->configured || self->dragging) return;
  self->configured = 1;
  self->buffer = cyan_buffer(self->shm, self->width, self->height);
  if (self->buffer == NULL) {
    fprintf(stderr, "wayland_drag_source: no shared memory for the window\n");
    self->status = 2;
    return;
  }
  wl_surface_attach(self->surface, self->buffer, 0, 0);
  wl_surface_damage(self->surface, 0, 0, self->width, self->height);
  wl_surface_commit(self->surface);
  say("shown");
}

static const struct xdg_surface_listener surface_listener = {.configure = surface_configure};

static void toplevel_configure(void* data, struct xdg_toplevel* toplevel, int32_t width,
                               int32_t height, struct wl_array* states) {
  (void)toplevel, (void)states;
  struct source* self = data;
  if (width > 0 && height > 0) self->width = width, self->height = height;
}

static void toplevel_close(void* data, struct xdg_toplevel* toplevel) {
  (void)data, (void)toplevel;
}

static const struct xdg_toplevel_listener toplevel_listener = {
    .configure = toplevel_configure,
    .close = toplevel_close,
};

static struct wl_buffer* cyan_buffer(struct wl_shm* shm, int width, int height) {
  const int stride = width * 4;
  const int bytes = stride * height;
  const int fd = memfd_create("drag-source", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, bytes) != 0) return NULL;
  uint32_t* pixels = mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return NULL;
  for (int i = 0; i < width * height; ++i) pixels[i] = 0xff00ffff;
  munmap(pixels, bytes);
  struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, bytes);
  struct wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

// --- the compositor's globals --------------------------------------------------------------------

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  struct source* self = data;
  if (strcmp(interface, wl_compositor_interface.name) == 0) {
    self->compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
  } else if (strcmp(interface, wl_shm_interface.name) == 0) {
    self->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
  } else if (strcmp(interface, wl_seat_interface.name) == 0 && self->seat == NULL) {
    self->seat = wl_registry_bind(registry, name, &wl_seat_interface, version < 3 ? version : 3);
  } else if (strcmp(interface, wl_data_device_manager_interface.name) == 0 && version >= 3) {
    // Version 3 brings the actions (copy) and the drop's finished event.
    self->manager = wl_registry_bind(registry, name, &wl_data_device_manager_interface, 3);
  } else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
    self->wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
  }
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {
    .global = global,
    .global_remove = global_remove,
};

int main(int argc, char** argv) {
  struct source self = {.width = kDefaultSize, .height = kDefaultSize, .status = -1};
  size_t length = 1;
  for (int i = 1; i < argc; ++i) length += strlen(argv[i]) + 2;
  self.uri_list = calloc(length, 1);
  for (int i = 1; i < argc; ++i) {
    strcat(self.uri_list, argv[i]);
    strcat(self.uri_list, "\r\n");
  }

  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "wayland_drag_source: no Wayland display\n");
    return 2;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &self);
  wl_display_roundtrip(display);
  if (!self.compositor || !self.shm || !self.seat || !self.manager || !self.wm_base) {
    fprintf(stderr, "wayland_drag_source: the compositor lacks a global a drag needs\n");
    return 2;
  }
  xdg_wm_base_add_listener(self.wm_base, &wm_base_listener, &self);
  self.pointer = wl_seat_get_pointer(self.seat);
  wl_pointer_add_listener(self.pointer, &pointer_listener, &self);
  self.device = wl_data_device_manager_get_data_device(self.manager, self.seat);

  self.surface = wl_compositor_create_surface(self.compositor);
  struct xdg_surface* xdg_surface = xdg_wm_base_get_xdg_surface(self.wm_base, self.surface);
  xdg_surface_add_listener(xdg_surface, &surface_listener, &self);
  struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg_surface);
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, &self);
  xdg_toplevel_set_title(toplevel, "drag source");
  xdg_toplevel_set_app_id(toplevel, "texcube-drag-source");
  wl_surface_commit(self.surface);

  while (self.status < 0 && wl_display_dispatch(display) != -1) {
  }
  wl_display_disconnect(display);
  free(self.uri_list);
  return self.status < 0 ? 2 : self.status;
}
