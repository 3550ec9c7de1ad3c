# Environment for the scripts' builds, and for running the Qt browser as root without a GPU
# (tests, CI and demos run as root here). Sourced from the repository's root.

# Builds go through ccache where it is installed; paths below the checkout stay relative,
# so another checkout of the same sources reuses the objects.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
fi
# Warnings fail the build when QTF_WERROR=ON (.ci/run sets it).
qtf_configure_options=(-G Ninja -DQTF_WERROR="${QTF_WERROR:-OFF}")

# A user of its own below a folder, for the program a script starts: HOME and the runtime
# folder there (its files, its one-program lock), the XDG folders following HOME, and no
# bus or sound server of this machine's (its notices, its sleep inhibitor, its alarm).
#   qtf_own_user DIR
qtf_own_user() {
  mkdir -p -m 700 "$1/home" "$1/runtime"
  export HOME="$1/home" XDG_RUNTIME_DIR="$1/runtime"
  unset XDG_CONFIG_HOME XDG_STATE_HOME XDG_DATA_HOME XDG_CACHE_HOME
  export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/bus
  export PULSE_SERVER=unix:/nonexistent/pulse PULSE_COOKIE=/nonexistent/pulse-cookie
}

if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}"
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
