// The user's folders for a scope: HOME and the XDG folders for settings, state, data and
// caches, all below one directory of the test's, so that nothing the test starts (the
// program, the login window's browser and the caches of either) reads or writes the
// runner's own. Each variable gets back its value when the guard goes.
//
//   TempDir dir;
//   ScopedUserFolders folders(dir.path());   // HOME=dir, XDG_DATA_HOME=dir/data, ...
#pragma once

#include <string>

#include "testing/scoped_environment.h"

namespace qtf {

class ScopedUserFolders {
 public:
  explicit ScopedUserFolders(const std::string& directory)
      : home_("HOME", directory),
        config_("XDG_CONFIG_HOME", directory + "/config"),
        state_("XDG_STATE_HOME", directory + "/state"),
        data_("XDG_DATA_HOME", directory + "/data"),
        cache_("XDG_CACHE_HOME", directory + "/cache") {}

 private:
  ScopedEnvironment home_;
  ScopedEnvironment config_;
  ScopedEnvironment state_;
  ScopedEnvironment data_;
  ScopedEnvironment cache_;
};

}  // namespace qtf
