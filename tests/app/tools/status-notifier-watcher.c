/* The StatusNotifier watcher of a Wayland desktop's panel (waybar, KDE's and
 * others'), so that tray icons register as they do there. Each registration
 * is written to standard output as "item <bus name> <object path>"; the test
 * then drives the item's menu over the session bus. "ready" once the name is
 * owned; it ends when its standard input closes. */
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char introspection[] =
    "<node><interface name='org.kde.StatusNotifierWatcher'>"
    "<method name='RegisterStatusNotifierItem'><arg name='service' type='s' direction='in'/></method>"
    "<method name='RegisterStatusNotifierHost'><arg name='service' type='s' direction='in'/></method>"
    "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
    "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
    "<property name='ProtocolVersion' type='i' access='read'/>"
    "<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>"
    "<signal name='StatusNotifierItemUnregistered'><arg type='s'/></signal>"
    "<signal name='StatusNotifierHostRegistered'/>"
    "</interface></node>";

static GPtrArray *items;

static void call(GDBusConnection *connection, const gchar *sender, const gchar *path, const gchar *interface,
                 const gchar *method, GVariant *parameters, GDBusMethodInvocation *invocation, gpointer data) {
  (void)path;
  (void)interface;
  (void)data;
  if (strcmp(method, "RegisterStatusNotifierItem") == 0) {
    const gchar *service;
    g_variant_get(parameters, "(&s)", &service);
    /* An item names either its object path on the caller's connection or a
     * bus name of its own, which then serves the default path. */
    const gchar *name = service[0] == '/' ? sender : service;
    const gchar *object = service[0] == '/' ? service : "/StatusNotifierItem";
    gchar *entry = g_strdup_printf("%s%s", name, object);
    g_ptr_array_add(items, entry);
    printf("item %s %s\n", name, object);
    fflush(stdout);
    g_dbus_connection_emit_signal(connection, NULL, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                  "StatusNotifierItemRegistered", g_variant_new("(s)", entry), NULL);
  }
  g_dbus_method_invocation_return_value(invocation, NULL);
}

static GVariant *get(GDBusConnection *connection, const gchar *sender, const gchar *path, const gchar *interface,
                     const gchar *property, GError **error, gpointer data) {
  (void)connection;
  (void)sender;
  (void)path;
  (void)interface;
  (void)error;
  (void)data;
  if (strcmp(property, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
  if (strcmp(property, "ProtocolVersion") == 0) return g_variant_new_int32(0);
  return g_variant_new_strv((const gchar *const *)items->pdata, items->len);
}

static const GDBusInterfaceVTable vtable = { call, get, NULL, { 0 } };

static void acquired(GDBusConnection *connection, const gchar *name, gpointer data) {
  (void)name;
  GDBusNodeInfo *node = data;
  GError *error = NULL;
  if (!g_dbus_connection_register_object(connection, "/StatusNotifierWatcher", node->interfaces[0], &vtable, NULL,
                                         NULL, &error)) {
    fprintf(stderr, "status-notifier-watcher: %s\n", error->message);
    exit(1);
  }
}

static void name_acquired(GDBusConnection *connection, const gchar *name, gpointer data) {
  (void)connection;
  (void)name;
  (void)data;
  printf("ready\n");
  fflush(stdout);
}

static void name_lost(GDBusConnection *connection, const gchar *name, gpointer data) {
  (void)connection;
  (void)data;
  fprintf(stderr, "status-notifier-watcher: %s not owned\n", name);
  exit(1);
}

static gboolean input_closed(GIOChannel *channel, GIOCondition condition, gpointer loop) {
  (void)channel;
  (void)condition;
  char buffer[256];
  if (read(0, buffer, sizeof buffer) > 0) return G_SOURCE_CONTINUE;
  g_main_loop_quit(loop);
  return G_SOURCE_REMOVE;
}

int main(void) {
  items = g_ptr_array_new_with_free_func(g_free);
  GDBusNodeInfo *node = g_dbus_node_info_new_for_xml(introspection, NULL);
  GMainLoop *loop = g_main_loop_new(NULL, FALSE);
  g_bus_own_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE, acquired,
                 name_acquired, name_lost, node, NULL);
  GIOChannel *input = g_io_channel_unix_new(0);
  g_io_add_watch(input, G_IO_IN | G_IO_HUP | G_IO_ERR, input_closed, loop);
  g_main_loop_run(loop);
  return 0;
}
