// A session manager for tests, in the test's own process: it speaks XSMP (libSM over ICE
// on a local socket of its own, SESSION_MANAGER for the programs it manages), takes the
// clients that register, and ends the session as a logout does: SaveYourself (a shutdown,
// interaction allowed), then Die. It records whether a client asked to interact, which
// would put a question in the way of the logout, and how its save went.
//
//   XsmpStandIn manager;
//   ASSERT_TRUE(manager.start());            // environment.insert("SESSION_MANAGER", manager.address())
//   manager.save_yourself_for_shutdown();     // once client_registered()
//   QTest::qWaitFor([&] { return manager.save_done(); });
//   manager.die();
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <memory>
#include <vector>

namespace qtf {

class XsmpStandIn : public QObject {
  Q_OBJECT
 public:
  XsmpStandIn();
  ~XsmpStandIn() override;

  // Listens; false when it cannot.
  bool start();
  QString address() const { return address_; }

  bool client_registered() const { return client_ != nullptr; }
  void save_yourself_for_shutdown();
  void die();

  bool interaction_requested = false;
  bool save_done() const { return save_done_; }
  bool save_succeeded = false;
  bool client_closed = false;

  // The libSM callbacks.
  void registered(void* client) { client_ = client; }
  void saved(bool success) {
    save_done_ = true;
    save_succeeded = success;
  }
  void closed();

 private:
  // A client's connection, watched until it ends.
  void accept(int listener);

  QString address_;
  int listener_count_ = 0;
  void* listeners_ = nullptr;  // IceListenObj*
  std::vector<std::unique_ptr<QSocketNotifier>> notifiers_;
  void* client_ = nullptr;     // SmsConn
  bool save_done_ = false;
};

}  // namespace qtf
