# Environment for running the Qt browser as root and without a GPU (tests, CI and the demo here).
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}"
fi
export QTWEBENGINE_DISABLE_SANDBOX=1
