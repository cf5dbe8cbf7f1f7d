# The one static library that every deliverable, the tests and the benchmark link: JUCE's
# modules and all of our shared code, compiled once.

set(ZARNEL_MAKER "Zarnel")
set(ZARNEL_MANUFACTURER_CODE "Zarn")
set(ZARNEL_VERSION "${PROJECT_VERSION}")
set(ZARNEL_VST3_DIR "${CMAKE_BINARY_DIR}/vst3")

# Sanitizer builds: "thread" (ThreadSanitizer) or "address" (AddressSanitizer with
# UndefinedBehaviorSanitizer; undefined behaviour aborts so that it fails the test). The flags go
# on every target from here on: the shared library, the tests, the host and the bundles it loads.
set(ZARNEL_SANITIZE "" CACHE STRING "Sanitizer build: empty, \"thread\" or \"address\" (ASan+UBSan)")
set_property(CACHE ZARNEL_SANITIZE PROPERTY STRINGS "" "thread" "address")
if(ZARNEL_SANITIZE STREQUAL "thread")
    set(ZARNEL_SANITIZE_FLAGS -fsanitize=thread)
elseif(ZARNEL_SANITIZE STREQUAL "address")
    set(ZARNEL_SANITIZE_FLAGS -fsanitize=address -fsanitize=undefined -fno-sanitize-recover=undefined)
elseif(NOT ZARNEL_SANITIZE STREQUAL "")
    message(FATAL_ERROR "ZARNEL_SANITIZE must be empty, \"thread\" or \"address\", not \"${ZARNEL_SANITIZE}\"")
endif()
if(ZARNEL_SANITIZE_FLAGS)
    # Line tables and frame pointers give readable reports without the cost of full debug info.
    add_compile_options(${ZARNEL_SANITIZE_FLAGS} -fno-omit-frame-pointer -g1)
    add_link_options(${ZARNEL_SANITIZE_FLAGS})
endif()

# Subsystems 1 to 5, folders and their subfolders; app/ is the standalone program's alone.
file(GLOB_RECURSE ZARNEL_SHARED_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/core/*.cpp"
    "${PROJECT_SOURCE_DIR}/dsp/*.cpp"
    "${PROJECT_SOURCE_DIR}/ui/*.cpp"
    "${PROJECT_SOURCE_DIR}/views/*.cpp"
    "${PROJECT_SOURCE_DIR}/tools/*.cpp")

add_library(zarnel_shared STATIC ${ZARNEL_SHARED_SOURCES})

set_target_properties(zarnel_shared PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)

# PRIVATE: the module targets carry their sources, which must be compiled here only.
target_link_libraries(zarnel_shared
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_audio_basics
        juce::juce_dsp
        juce::juce_cryptography
        juce::juce_gui_extra
        juce::juce_gui_basics
        juce::juce_graphics
        juce::juce_data_structures
        juce::juce_events
        juce::juce_core
        juce::juce_recommended_config_flags
    PUBLIC
        PkgConfig::ZARNEL_CODECS
        ZLIB::ZLIB
        PNG::PNG
        JPEG::JPEG
        curl)

# Opus: JUCE 7.0.5 has no Opus reader; tools/track reads ".opus" through libopusfile, and the
# tests write their Opus files with libopusenc.
pkg_check_modules(ZARNEL_OPUSFILE REQUIRED IMPORTED_TARGET opusfile)
pkg_check_modules(ZARNEL_OPUSENC REQUIRED IMPORTED_TARGET libopusenc)
target_link_libraries(zarnel_shared PUBLIC PkgConfig::ZARNEL_OPUSFILE)

target_compile_definitions(zarnel_shared PRIVATE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_JACK=1
    JUCE_PLUGINHOST_VST3=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_VST3_CAN_REPLACE_VST2=0)

target_include_directories(zarnel_shared PRIVATE "${PROJECT_SOURCE_DIR}")

# Re-export what the module targets give the library's own compile (include folders and module
# definitions), so that users see the same JUCE configuration without compiling JUCE again.
target_include_directories(zarnel_shared INTERFACE
    $<TARGET_PROPERTY:zarnel_shared,INCLUDE_DIRECTORIES>)
target_compile_definitions(zarnel_shared INTERFACE
    $<TARGET_PROPERTY:zarnel_shared,COMPILE_DEFINITIONS>)
target_compile_features(zarnel_shared PUBLIC cxx_std_17)

# Warnings for our own sources only; JUCE's are JUCE's.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set_source_files_properties(${ZARNEL_SHARED_SOURCES} PROPERTIES
        COMPILE_OPTIONS "-Wall;-Wextra;-Wno-unused-parameter")
endif()

# The standalone program's own code (application, main window, updater): linked by the standalone
# program and its tests only, never by a plug-in.
file(GLOB_RECURSE ZARNEL_APP_SOURCES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/app/*.cpp")
if(ZARNEL_APP_SOURCES)
    add_library(zarnel_app STATIC ${ZARNEL_APP_SOURCES})
    set_target_properties(zarnel_app PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(zarnel_app PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(zarnel_app PUBLIC zarnel_shared)

    # Where the updater looks for releases. The defaults stay on this machine; a release build
    # sets the maker's hosts.
    set(manifestUrl "https://127.0.0.1/downloads/manifest.json" CACHE STRING "Release manifest URL (https)")
    set(releasePageUrl "https://127.0.0.1/download.html" CACHE STRING "Release page URL")
    set(assetApiHost "api.github.com" CACHE STRING "Host whose release assets need a first request")
    target_compile_definitions(zarnel_app PRIVATE
        ZARNEL_MANIFEST_URL="${manifestUrl}"
        ZARNEL_RELEASE_PAGE_URL="${releasePageUrl}"
        ZARNEL_ASSET_API_HOST="${assetApiHost}")

    # JUCE's standalone holder and window are compiled here, for the standalone program only.
    target_compile_definitions(zarnel_app PUBLIC
        JucePlugin_Build_Standalone=1
        JucePlugin_Enable_IAA=0
        JucePlugin_Enable_ARA=0
        JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1
        JUCE_USE_CUSTOM_PLUGIN_STANDALONE_ENTRYPOINT=1)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        set_source_files_properties(${ZARNEL_APP_SOURCES} PROPERTIES
            COMPILE_OPTIONS "-Wall;-Wextra;-Wno-unused-parameter")
    endif()
endif()

# Fast FFT: zarnel::RealFft runs on FFTW (single precision, linked directly, so the plug-ins need
# only the run-time library). Its planner is made thread-safe process-wide, since every bundle in
# one host shares the one libfftw3f. JUCE's own FFTW engine stays off: it plans its real
# transforms in place, which FFTW runs through buffers it allocates on every call.
pkg_check_modules(ZARNEL_FFTW REQUIRED IMPORTED_TARGET fftw3f)
find_library(ZARNEL_FFTW_THREADS fftw3f_threads REQUIRED)
target_link_libraries(zarnel_shared PUBLIC PkgConfig::ZARNEL_FFTW ${ZARNEL_FFTW_THREADS})

# The amp chain's AVX2+FMA loops: one source file built for that instruction set, chosen at run
# time (the rest of the code stays baseline x86-64, so the plug-ins run on any 64-bit x86).
# No contraction into fused multiply-adds: their other rounding, magnified by the preamp's gain,
# would take the output further than 1e-6 from the sample-by-sample chain. Both kernel files
# assume no floating-point traps (nothing here uses them), so the waveshapers' choices vectorise.
set_property(SOURCE "${PROJECT_SOURCE_DIR}/dsp/VectorKernelsBaseline.cpp" "${PROJECT_SOURCE_DIR}/dsp/VectorKernelsAvx2.cpp"
    APPEND PROPERTY COMPILE_OPTIONS -fno-trapping-math)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
    set_property(SOURCE "${PROJECT_SOURCE_DIR}/dsp/VectorKernelsAvx2.cpp" APPEND PROPERTY COMPILE_OPTIONS
        -mavx2 -mfma -ffp-contract=off)
endif()
