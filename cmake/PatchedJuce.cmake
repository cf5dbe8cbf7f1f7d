# JUCE's modules as every target here compiles them: a copy of the installed module folder in the
# build tree with cmake/juce-realtime.patch applied (allocation-free VST3 processing, a web
# stream that may be cancelled from another thread while it is read, and no memcpy from a null
# pointer when an empty memory block, inside every empty juce::URL, is copied; FLAC samples shifted
# without the undefined left shift of a negative number). The copy is
# made again only when the patch or the installed JUCE changes, so its files keep their times and
# nothing is rebuilt needlessly. The module targets (juce::juce_core and the rest) are created
# from the copy exactly as JUCE's own package configuration would create them from the original.

set(ZARNEL_JUCE_VERSION "7.0.5")
find_file(ZARNEL_JUCE_CONFIG JUCEConfig.cmake
    PATH_SUFFIXES
        "lib/${CMAKE_LIBRARY_ARCHITECTURE}/cmake/JUCE-${ZARNEL_JUCE_VERSION}"
        "lib/cmake/JUCE-${ZARNEL_JUCE_VERSION}"
    NO_DEFAULT_PATH PATHS /usr /usr/local ${CMAKE_PREFIX_PATH})
if(NOT ZARNEL_JUCE_CONFIG)
    message(FATAL_ERROR "JUCE ${ZARNEL_JUCE_VERSION} is not installed (Debian: juce-modules-source juce-tools)")
endif()
get_filename_component(ZARNEL_JUCE_CMAKE_DIR "${ZARNEL_JUCE_CONFIG}" DIRECTORY)

set(ZARNEL_JUCE_ORIGINAL_MODULES "/usr/share/juce/modules" CACHE PATH "The installed JUCE module folder that is copied and patched")
set(ZARNEL_JUCE_PATCH "${PROJECT_SOURCE_DIR}/cmake/juce-realtime.patch")
set(ZARNEL_JUCE_MODULES "${CMAKE_BINARY_DIR}/juce-modules")
set(zarnel_juce_stamp_file "${ZARNEL_JUCE_MODULES}/.zarnel-patched")

if(NOT IS_DIRECTORY "${ZARNEL_JUCE_ORIGINAL_MODULES}/juce_core")
    message(FATAL_ERROR "No JUCE modules in ${ZARNEL_JUCE_ORIGINAL_MODULES}")
endif()

find_program(ZARNEL_PATCH_PROGRAM patch)
if(NOT ZARNEL_PATCH_PROGRAM)
    message(FATAL_ERROR "The program 'patch' is needed to patch JUCE's modules (Debian: patch)")
endif()

file(SHA256 "${ZARNEL_JUCE_PATCH}" zarnel_patch_hash)
file(SHA256 "${ZARNEL_JUCE_ORIGINAL_MODULES}/juce_core/juce_core.h" zarnel_juce_hash)
set(zarnel_juce_stamp "${zarnel_patch_hash} ${zarnel_juce_hash} ${ZARNEL_JUCE_ORIGINAL_MODULES}")
set(zarnel_juce_current_stamp "")
if(EXISTS "${zarnel_juce_stamp_file}")
    file(READ "${zarnel_juce_stamp_file}" zarnel_juce_current_stamp)
endif()

if(NOT zarnel_juce_current_stamp STREQUAL zarnel_juce_stamp)
    message(STATUS "Copying JUCE's modules to ${ZARNEL_JUCE_MODULES} and applying ${ZARNEL_JUCE_PATCH}")
    file(REMOVE_RECURSE "${ZARNEL_JUCE_MODULES}")
    file(MAKE_DIRECTORY "${ZARNEL_JUCE_MODULES}")
    file(COPY "${ZARNEL_JUCE_ORIGINAL_MODULES}/" DESTINATION "${ZARNEL_JUCE_MODULES}")
    execute_process(
        COMMAND "${ZARNEL_PATCH_PROGRAM}" --batch --forward --strip=1 --no-backup-if-mismatch
                --reject-file=- --directory "${ZARNEL_JUCE_MODULES}" --input "${ZARNEL_JUCE_PATCH}"
        RESULT_VARIABLE zarnel_patch_result
        OUTPUT_VARIABLE zarnel_patch_output
        ERROR_VARIABLE zarnel_patch_output)
    if(NOT zarnel_patch_result EQUAL 0)
        file(REMOVE_RECURSE "${ZARNEL_JUCE_MODULES}")
        message(FATAL_ERROR
            "${ZARNEL_JUCE_PATCH} does not apply to the JUCE modules in ${ZARNEL_JUCE_ORIGINAL_MODULES} "
            "(JUCE ${ZARNEL_JUCE_VERSION} expected). Bring the patch up to date with that JUCE, or "
            "drop the hunks that JUCE has taken over.\n${zarnel_patch_output}")
    endif()
    file(WRITE "${zarnel_juce_stamp_file}" "${zarnel_juce_stamp}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZARNEL_JUCE_PATCH}")

# What JUCEConfig.cmake does, with the copy in place of the installed folder.
include("${ZARNEL_JUCE_CMAKE_DIR}/LV2_HELPER.cmake")
if(NOT TARGET juce::juceaide)
    find_program(ZARNEL_JUCEAIDE juceaide
        PATHS "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/juce" /usr/lib/juce NO_DEFAULT_PATH)
    add_executable(juce::juceaide IMPORTED)
    set_target_properties(juce::juceaide PROPERTIES IMPORTED_LOCATION "${ZARNEL_JUCEAIDE}")
endif()
set(JUCE_MODULES_DIR "${ZARNEL_JUCE_MODULES}" CACHE INTERNAL "The path to JUCE modules")
include("${ZARNEL_JUCE_CMAKE_DIR}/JUCEModuleSupport.cmake")
include("${ZARNEL_JUCE_CMAKE_DIR}/JUCEUtils.cmake")

foreach(zarnel_module
        juce_analytics juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_plugin_client
        juce_audio_processors juce_audio_utils juce_box2d juce_core juce_cryptography
        juce_data_structures juce_dsp juce_events juce_graphics juce_gui_basics juce_gui_extra
        juce_opengl juce_osc juce_product_unlocking juce_video)
    juce_add_module("${ZARNEL_JUCE_MODULES}/${zarnel_module}" ALIAS_NAMESPACE juce)
endforeach()
