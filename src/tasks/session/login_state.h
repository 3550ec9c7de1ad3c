// Who is logged in: the account that the member page confirmed after a login through the
// login window, and whether hosting has found the session lost since. The service
// session keeps it; the login gate reads it and the login button only shows it.
//
//   LoginState login{.account_name = "worker01"};   // login.logged_in()
//   login.lost = true;                              // !login.logged_in(): 点击登陆栖桐坊 again
#pragma once

#include "text/text_types.h"

namespace qtf {

struct LoginState {
  Text account_name;  // as the member page shows it (code page 936); empty: nobody logged in yet
  bool lost = false;  // the service no longer knows the session; a login or rows in the hall end it

  bool logged_in() const { return !account_name.empty() && !lost; }
  bool operator==(const LoginState&) const = default;
};

}  // namespace qtf
