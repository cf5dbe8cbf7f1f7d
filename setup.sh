#!/usr/bin/env bash
# Sets up a Debian 12 machine for Zarnel and builds it.
#   setup.sh run    install what is missing, build all 27 deliverables, install the VST3
#                   bundles into ~/.vst3 and start the standalone program
#   setup.sh test   install what is missing, build everything and run every test, then build
#                   and run the tests again under ThreadSanitizer and AddressSanitizer+UBSan
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache git patch
    juce-modules-source juce-tools
    libgtest-dev libgmock-dev libbenchmark-dev
    libflac-dev libvorbis-dev libogg-dev libcurl4-openssl-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxcomposite-dev libxext-dev libpng-dev libjpeg-dev zlib1g-dev
    libfftw3-dev libopusfile-dev libopusenc-dev libjack-jackd2-dev
    xvfb xauth xdotool openbox imagemagick lame
)

install_missing() {
    local missing=()
    for package in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build build -j "$(nproc)"
}

# The unit tests under ThreadSanitizer, and the unit and host tests under AddressSanitizer with
# UndefinedBehaviorSanitizer, on a reduced stress grid. Any report fails the test it comes from.
sanitizer_tests() {
    export ZARNEL_STRESS_REDUCED=1
    export TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/cmake/tsan.supp"
    export ASAN_OPTIONS="detect_leaks=1 abort_on_error=0 detect_stack_use_after_return=0"
    export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1"

    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARNEL_SANITIZE=thread \
          -DZARNEL_BUILD_DELIVERABLES=OFF -DZARNEL_BUILD_BENCH=OFF
    cmake --build build-tsan -j "$(nproc)"
    # The display tests run in the normal and the AddressSanitizer builds: X and the window
    # system's own threads are outside what ThreadSanitizer here can judge.
    # The standalone program's own tests keep real time limits (a two-second read on its
    # instance channel, request time-outs): they run one at a time after the rest.
    (cd build-tsan && ctest --output-on-failure -j "$(nproc)" -LE "display|app" \
                   && ctest --output-on-failure -L app)

    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARNEL_SANITIZE=address \
          -DZARNEL_BUILD_BENCH=OFF
    cmake --build build-asan -j "$(nproc)"
    (cd build-asan && ctest --output-on-failure -j "$(nproc)" -LE app && ctest --output-on-failure -L app)
}

case "${1:-}" in
    run)
        install_missing
        build
        mkdir -p "$HOME/.vst3"
        for bundle in build/vst3/*.vst3; do
            rm -rf "$HOME/.vst3/$(basename "$bundle")"
            cp -r "$bundle" "$HOME/.vst3/"
        done
        echo "Installed $(ls -d build/vst3/*.vst3 | wc -l) VST3 bundles into $HOME/.vst3"
        if [ -n "${DISPLAY:-}" ]; then
            exec build/standalone/Zarnel
        else
            echo "No display found: starting Zarnel under xvfb-run (a virtual display, nothing is shown)."
            exec xvfb-run -a build/standalone/Zarnel
        fi
        ;;
    test)
        install_missing
        build
        (cd build && ctest --output-on-failure -j "$(nproc)")
        sanitizer_tests
        ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
