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

if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}"
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
