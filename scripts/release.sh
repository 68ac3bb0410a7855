# Sourced by scripts/run and scripts/test: the one configuration of the game a
# player builds, so CI builds and starts exactly what scripts/run gives a user.

# configure_release DIR WERROR(ON|OFF) [CMAKE_ARGS...]
configure_release() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRINEWOLF_BENCH=OFF \
    -DBRINEWOLF_WERROR="$2" "${@:3}" >/dev/null
}
