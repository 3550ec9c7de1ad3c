#include "xsmp_stand_in.h"

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <cstdlib>

namespace qtf {
namespace {

// ICE's own handler ends the process on a connection's error; the connection is closed
// where the error is seen instead.
void keep_going(IceConn) {}

// No .ICEauthority in the test's home: every local client is let in.
Bool let_in(char*) { return True; }

Status register_client(SmsConn connection, SmPointer manager, char* previous_id) {
  std::free(previous_id);
  char* id = SmsGenerateClientID(connection);
  SmsRegisterClientReply(connection, id);
  std::free(id);
  static_cast<XsmpStandIn*>(manager)->registered(connection);
  return 1;
}

void interact_request(SmsConn connection, SmPointer manager, int) {
  static_cast<XsmpStandIn*>(manager)->interaction_requested = true;
  SmsInteract(connection);
}

void interact_done(SmsConn, SmPointer, Bool) {}
void save_yourself_request(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void save_yourself_phase2_request(SmsConn connection, SmPointer) { SmsSaveYourselfPhase2(connection); }

void save_yourself_done(SmsConn, SmPointer manager, Bool success) {
  static_cast<XsmpStandIn*>(manager)->saved(success != False);
}

// The ICE connection is closed once the client has closed its end.
void close_connection(SmsConn connection, SmPointer manager, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  SmsCleanUp(connection);
  static_cast<XsmpStandIn*>(manager)->closed();
}

void set_properties(SmsConn, SmPointer, int count, SmProp** properties) {
  for (int i = 0; i < count; ++i) SmFreeProperty(properties[i]);
  std::free(properties);
}

void delete_properties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) std::free(names[i]);
  std::free(names);
}

void get_properties(SmsConn connection, SmPointer) { SmsReturnProperties(connection, 0, nullptr); }

Status new_client(SmsConn, SmPointer manager, unsigned long* mask, SmsCallbacks* callbacks, char**) {
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
          SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
          SmsGetPropertiesProcMask;
  callbacks->register_client = {register_client, manager};
  callbacks->interact_request = {interact_request, manager};
  callbacks->interact_done = {interact_done, manager};
  callbacks->save_yourself_request = {save_yourself_request, manager};
  callbacks->save_yourself_phase2_request = {save_yourself_phase2_request, manager};
  callbacks->save_yourself_done = {save_yourself_done, manager};
  callbacks->close_connection = {close_connection, manager};
  callbacks->set_properties = {set_properties, manager};
  callbacks->delete_properties = {delete_properties, manager};
  callbacks->get_properties = {get_properties, manager};
  return 1;
}

}  // namespace

XsmpStandIn::XsmpStandIn() = default;

XsmpStandIn::~XsmpStandIn() {
  notifiers_.clear();
  if (listeners_) IceFreeListenObjs(listener_count_, static_cast<IceListenObj*>(listeners_));
}

bool XsmpStandIn::start() {
  IceSetIOErrorHandler(keep_going);
  char error[256] = {};
  if (!SmsInitialize("qitongfang-test", "1", new_client, this, let_in, sizeof error, error)) return false;
  IceListenObj* listeners = nullptr;
  if (!IceListenForConnections(&listener_count_, &listeners, sizeof error, error)) return false;
  listeners_ = listeners;
  for (int i = 0; i < listener_count_; ++i) {
    IceSetHostBasedAuthProc(listeners[i], let_in);
    auto& notifier = notifiers_.emplace_back(
        std::make_unique<QSocketNotifier>(IceGetListenConnectionNumber(listeners[i]), QSocketNotifier::Read));
    connect(notifier.get(), &QSocketNotifier::activated, this, [this, i] { accept(i); });
  }
  char* ids = IceComposeNetworkIdList(listener_count_, listeners);
  address_ = QString::fromLatin1(ids);
  std::free(ids);
  return true;
}

void XsmpStandIn::accept(int listener) {
  IceAcceptStatus status = IceAcceptSuccess;
  IceConn connection = IceAcceptConnection(static_cast<IceListenObj*>(listeners_)[listener], &status);
  if (!connection) return;
  auto& notifier =
      notifiers_.emplace_back(std::make_unique<QSocketNotifier>(IceConnectionNumber(connection), QSocketNotifier::Read));
  QSocketNotifier* watched = notifier.get();
  connect(watched, &QSocketNotifier::activated, this, [connection, watched] {
    if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError) {
      watched->setEnabled(false);
      IceSetShutdownNegotiation(connection, False);
      IceCloseConnection(connection);
    }
  });
}

void XsmpStandIn::save_yourself_for_shutdown() {
  SmsSaveYourself(static_cast<SmsConn>(client_), SmSaveBoth, True, SmInteractStyleAny, False);
}

void XsmpStandIn::die() { SmsDie(static_cast<SmsConn>(client_)); }

void XsmpStandIn::closed() {
  client_closed = true;
  client_ = nullptr;
}

}  // namespace qtf
