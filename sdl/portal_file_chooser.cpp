// The portal's file chooser through libdbus-1; see portal_file_chooser.h. The portal answers in
// two steps: OpenFile returns at once with the path of a Request object, and the user's answer
// comes later as that Request's Response signal. The signal is subscribed to on the path the
// portal will use (predicted from our bus name and a token of our own) before the call, so that
// a quick answer cannot slip past. The whole wait is one loop that sleeps in poll(2) on the bus's
// descriptor (chooser_wait.h).
#include "sdl/portal_file_chooser.h"

#include <dbus/dbus.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sdl/chooser_wait.h"
#include "sdl/file_uri.h"

namespace platform::sdl {

namespace {

constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kFileChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
constexpr const char* kRequestPrefix = "/org/freedesktop/portal/desktop/request/";

// The portal's filter entries: a shell pattern or a MIME type.
constexpr std::uint32_t kGlob = 0;
constexpr std::uint32_t kMimeType = 1;

// The Response codes.
constexpr std::uint32_t kResponseChosen = 0;
constexpr std::uint32_t kResponseCancelled = 1;

struct CloseConnection {
  void operator()(DBusConnection* connection) const {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
  }
};
using OwnedConnection = std::unique_ptr<DBusConnection, CloseConnection>;
struct UnrefMessage {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using OwnedMessage = std::unique_ptr<DBusMessage, UnrefMessage>;

class ScopedError {
 public:
  ScopedError() { dbus_error_init(&error_); }
  ~ScopedError() { dbus_error_free(&error_); }
  ScopedError(const ScopedError&) = delete;
  ScopedError& operator=(const ScopedError&) = delete;
  DBusError* get() { return &error_; }
  bool IsSet() const { return dbus_error_is_set(&error_) != 0; }
  std::string Text() const { return error_.message != nullptr ? error_.message : error_.name; }

 private:
  DBusError error_;
};

// --- the call's options, a{sv} ---------------------------------------------------------------

void AppendString(DBusMessageIter& into, const std::string& text) {
  const char* value = text.c_str();
  dbus_message_iter_append_basic(&into, DBUS_TYPE_STRING, &value);
}

// One filter, (sa(us)): its name and its patterns and MIME types.
void AppendFilter(DBusMessageIter& into, const FileKind& kind) {
  DBusMessageIter filter;
  DBusMessageIter entries;
  dbus_message_iter_open_container(&into, DBUS_TYPE_STRUCT, nullptr, &filter);
  AppendString(filter, kind.name);
  dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &entries);
  const auto append = [&](std::uint32_t type, const std::vector<std::string>& values) {
    for (const std::string& value : values) {
      DBusMessageIter entry;
      dbus_message_iter_open_container(&entries, DBUS_TYPE_STRUCT, nullptr, &entry);
      dbus_message_iter_append_basic(&entry, DBUS_TYPE_UINT32, &type);
      AppendString(entry, value);
      dbus_message_iter_close_container(&entries, &entry);
    }
  };
  append(kGlob, kind.patterns);
  append(kMimeType, kind.mimeTypes);
  dbus_message_iter_close_container(&filter, &entries);
  dbus_message_iter_close_container(&into, &filter);
}

// One entry of the a{sv}: its key, and a variant of `signature` that `write` fills in.
template <class Write>
void AppendOption(DBusMessageIter& options, const char* key, const char* signature, Write write) {
  DBusMessageIter entry;
  DBusMessageIter variant;
  dbus_message_iter_open_container(&options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  write(variant);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&options, &entry);
}

// All the kinds together first, which the chooser starts with; then each on its own.
FileKind AllOf(std::span<const FileKind> kinds) {
  FileKind all{.name = "All pictures", .patterns = {}, .mimeTypes = {}};
  for (const FileKind& kind : kinds) {
    all.patterns.insert(all.patterns.end(), kind.patterns.begin(), kind.patterns.end());
    all.mimeTypes.insert(all.mimeTypes.end(), kind.mimeTypes.begin(), kind.mimeTypes.end());
  }
  return all;
}

OwnedMessage OpenFileCall(const std::string& parentWindow, const std::string& title,
                          const std::string& token, std::span<const FileKind> kinds) {
  OwnedMessage call(
      dbus_message_new_method_call(kPortalService, kPortalPath, kFileChooser, "OpenFile"));
  if (call == nullptr) return nullptr;
  DBusMessageIter args;
  dbus_message_iter_init_append(call.get(), &args);
  AppendString(args, parentWindow);
  AppendString(args, title);
  DBusMessageIter options;
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
  AppendOption(options, "handle_token", "s", [&](DBusMessageIter& v) { AppendString(v, token); });
  AppendOption(options, "modal", "b", [](DBusMessageIter& v) {
    const dbus_bool_t yes = TRUE;
    dbus_message_iter_append_basic(&v, DBUS_TYPE_BOOLEAN, &yes);
  });
  const FileKind all = AllOf(kinds);
  AppendOption(options, "filters", "a(sa(us))", [&](DBusMessageIter& v) {
    DBusMessageIter filters;
    dbus_message_iter_open_container(&v, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
    AppendFilter(filters, all);
    for (const FileKind& kind : kinds) AppendFilter(filters, kind);
    dbus_message_iter_close_container(&v, &filters);
  });
  AppendOption(options, "current_filter", "(sa(us))",
               [&](DBusMessageIter& v) { AppendFilter(v, all); });
  dbus_message_iter_close_container(&args, &options);
  return call;
}

// --- the answer ------------------------------------------------------------------------------

// The first of the Response's "uris", if it has any.
std::optional<std::string> FirstUri(DBusMessageIter& results) {
  if (dbus_message_iter_get_arg_type(&results) != DBUS_TYPE_ARRAY) return std::nullopt;
  DBusMessageIter entries;
  for (dbus_message_iter_recurse(&results, &entries);
       dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&entries)) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&entries, &entry);
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    if (std::string(key) != "uris" || !dbus_message_iter_next(&entry)) continue;
    DBusMessageIter variant;
    dbus_message_iter_recurse(&entry, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) return std::nullopt;
    DBusMessageIter uris;
    dbus_message_iter_recurse(&variant, &uris);
    if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) return std::nullopt;
    const char* uri = nullptr;
    dbus_message_iter_get_basic(&uris, &uri);
    return std::string(uri);
  }
  return std::nullopt;
}

FileChoice Unavailable(std::string why) {
  return FileChoice{.outcome = ChoiceOutcome::Unavailable, .file = {}, .why = std::move(why)};
}

FileChoice ChoiceOfResponse(DBusMessage* response) {
  DBusMessageIter args;
  std::uint32_t code = 2;
  if (dbus_message_iter_init(response, &args) == 0 ||
      dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_UINT32) {
    return Unavailable("the desktop portal's file chooser gave an answer this viewer cannot read");
  }
  dbus_message_iter_get_basic(&args, &code);
  if (code == kResponseCancelled) return FileChoice{.outcome = ChoiceOutcome::Cancelled};
  if (code != kResponseChosen) {
    return Unavailable("the desktop portal's file chooser ended without an answer");
  }
  dbus_message_iter_next(&args);
  const std::optional<std::string> uri = FirstUri(args);
  if (!uri) return Unavailable("the desktop portal's file chooser answered without a file");
  const std::optional<std::string> path = LocalPathOfUri(*uri);
  if (!path) return Unavailable("\"" + *uri + "\" is not a file on this computer");
  return FileChoice{.outcome = ChoiceOutcome::Chosen,
                    .file = DroppedFile{.path = *path, .name = FileNameOf(*path)},
                    .why = {}};
}

// The Request's path as the portal makes it: our unique name without its colon, dots as
// underscores, then the token.
std::string PredictedRequestPath(const char* uniqueName, const std::string& token) {
  std::string sender = uniqueName[0] == ':' ? uniqueName + 1 : uniqueName;
  std::replace(sender.begin(), sender.end(), '.', '_');
  return kRequestPrefix + sender + "/" + token;
}

// Subscribes without waiting for the bus's reply: the bus handles it before the call that
// follows it on the same connection.
void WatchResponse(DBusConnection* bus, const std::string& requestPath) {
  const std::string rule = std::string("type='signal',interface='") + kRequest +
                           "',member='Response',path='" + requestPath + "'";
  dbus_bus_add_match(bus, rule.c_str(), nullptr);
}

// Asks the portal to close the request's dialog, and sends the call before returning: no answer
// is awaited, as the program is about to end.
void CloseRequest(DBusConnection* bus, const std::string& requestPath) {
  DBusMessage* call =
      dbus_message_new_method_call(kPortalService, requestPath.c_str(), kRequest, "Close");
  if (call == nullptr) return;
  const OwnedMessage owned(call);
  dbus_message_set_no_reply(call, TRUE);
  dbus_connection_send(bus, call, nullptr);
  dbus_connection_flush(bus);
}

// The portal's service leaving the bus ends any request it held.
void WatchPortalLeaving(DBusConnection* bus) {
  const std::string rule = std::string(
                               "type='signal',sender='org.freedesktop.DBus',interface='org."
                               "freedesktop.DBus',member='NameOwnerChanged',arg0='") +
                           kPortalService + "'";
  dbus_bus_add_match(bus, rule.c_str(), nullptr);
}

bool PortalLeft(DBusMessage* message) {
  if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged") == 0) return false;
  const char* name = nullptr;
  const char* oldOwner = nullptr;
  const char* newOwner = nullptr;
  return dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING,
                               &oldOwner, DBUS_TYPE_STRING, &newOwner, DBUS_TYPE_INVALID) != 0 &&
         std::string(name) == kPortalService && newOwner[0] == '\0';
}

// One conversation with the portal: the call, its reply, then the Response.
class Conversation {
 public:
  Conversation(DBusConnection* bus, std::uint32_t callSerial, std::string requestPath)
      : bus_(bus), callSerial_(callSerial), requestPath_(std::move(requestPath)) {}

  // Runs until the portal has answered or failed.
  PortalAnswer Wait();

 private:
  // What one message means for the conversation; true once it is over.
  bool Take(DBusMessage* message);

  DBusConnection* bus_;
  std::uint32_t callSerial_;
  std::string requestPath_;
  PortalAnswer answer_;
};

bool Conversation::Take(DBusMessage* message) {
  const int type = dbus_message_get_type(message);
  if ((type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) &&
      dbus_message_get_reply_serial(message) == callSerial_) {
    if (type == DBUS_MESSAGE_TYPE_ERROR) {
      ScopedError error;
      dbus_set_error_from_message(error.get(), message);
      answer_.whyNot = "the desktop portal refused the file chooser (" + error.Text() + ")";
      return true;
    }
    // A portal older than handle_token makes its Request path up itself.
    const char* handle = nullptr;
    if (dbus_message_get_args(message, nullptr, DBUS_TYPE_OBJECT_PATH, &handle,
                              DBUS_TYPE_INVALID) != 0 &&
        requestPath_ != handle) {
      requestPath_ = handle;
      WatchResponse(bus_, requestPath_);
    }
    return false;
  }
  if (dbus_message_is_signal(message, kRequest, "Response") != 0 &&
      requestPath_ == dbus_message_get_path(message)) {
    answer_.answered = true;
    answer_.choice = ChoiceOfResponse(message);
    return true;
  }
  if (PortalLeft(message)) {
    answer_.answered = true;
    answer_.choice = Unavailable("the desktop portal left before the file chooser answered");
    return true;
  }
  return false;
}

PortalAnswer Conversation::Wait() {
  int busFd = -1;
  if (dbus_connection_get_unix_fd(bus_, &busFd) == 0) {
    answer_.whyNot = "the session bus has no descriptor to wait on";
    return answer_;
  }
  for (;;) {
    while (DBusMessage* message = dbus_connection_pop_message(bus_)) {
      const OwnedMessage owned(message);
      if (Take(message)) return answer_;
    }
    if (dbus_connection_get_is_connected(bus_) == 0) {
      answer_.whyNot = "the session bus closed the connection";
      return answer_;
    }
    const auto events =
        static_cast<short>(POLLIN | (dbus_connection_has_messages_to_send(bus_) ? POLLOUT : 0));
    const Readiness ready = WaitForDescriptor(busFd, events);
    if (ready == Readiness::Ending) {
      // The program is being ended: the portal's dialog goes with it, and no other chooser opens.
      CloseRequest(bus_, requestPath_);
      answer_.answered = true;
      answer_.choice = FileChoice{.outcome = ChoiceOutcome::Cancelled};
      return answer_;
    }
    if (ready == Readiness::Failed) {
      answer_.whyNot = "waiting on the session bus failed";
      return answer_;
    }
    // Reads what has come and writes what is queued, without blocking.
    dbus_connection_read_write(bus_, 0);
  }
}

}  // namespace

PortalAnswer ChooseFileWithPortal(const std::string& parentWindow, const std::string& title,
                                  std::span<const FileKind> kinds) {
  ScopedError error;
  // A connection of our own, closed when we are done, that never ends the process on its own.
  OwnedConnection bus(dbus_bus_get_private(DBUS_BUS_SESSION, error.get()));
  if (bus == nullptr) {
    return PortalAnswer{.whyNot = "no session bus (" +
                                  (error.IsSet() ? error.Text() : std::string("unknown")) + ")"};
  }
  dbus_connection_set_exit_on_disconnect(bus.get(), FALSE);

  static unsigned requests = 0;
  const std::string token = "texcube" + std::to_string(getpid()) + "_" + std::to_string(++requests);
  const std::string requestPath = PredictedRequestPath(dbus_bus_get_unique_name(bus.get()), token);
  WatchResponse(bus.get(), requestPath);
  WatchPortalLeaving(bus.get());

  const OwnedMessage call = OpenFileCall(parentWindow, title, token, kinds);
  std::uint32_t serial = 0;
  if (call == nullptr || dbus_connection_send(bus.get(), call.get(), &serial) == 0) {
    return PortalAnswer{.whyNot = "out of memory for the portal's call"};
  }
  return Conversation(bus.get(), serial, requestPath).Wait();
}

}  // namespace platform::sdl
