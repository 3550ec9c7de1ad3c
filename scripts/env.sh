# Environment for running the Qt browser as root without a GPU (tests, CI and demos run as root here).
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}"
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
