# Shared helpers for the project's targets.
include(GoogleTest)

set(QUORVANTA_ASSETS_DIR "${PROJECT_SOURCE_DIR}/assets" CACHE PATH "Packaged assets folder")

option(QUORVANTA_WERROR "Treat compiler warnings in the sources of src/ as errors" ON)

# quorvanta_strict(TARGET...) : the project's own code compiles warning-free (tests and third-party headers
# keep plain warnings).
function(quorvanta_strict)
  if(QUORVANTA_WERROR)
    foreach(target IN LISTS ARGN)
      target_compile_options(${target} PRIVATE -Werror)
    endforeach()
  endif()
endfunction()

# quorvanta_library(NAME [DEPS target...]) : a static library of every .cpp in the current folder.
function(quorvanta_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${name} STATIC ${srcs})
  quorvanta_strict(${name})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_compile_definitions(${name} PUBLIC QUORVANTA_ASSETS_DIR="${QUORVANTA_ASSETS_DIR}")
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# quorvanta_test(NAME SOURCES file... DEPS target... [LABELS label...])
function(quorvanta_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  # Labels go on the discovered tests once they are known; several labels must stay one list.
  if(ARG_LABELS)
    set(extra "")
    if(QUORVANTA_SANITIZE AND "display" IN_LIST ARG_LABELS)
      # LeakSanitizer's stop-the-world scan at exit now and then crashes among the software GL driver's
      # threads; the GL tests keep AddressSanitizer and UndefinedBehaviorSanitizer but skip the leak scan.
      set(extra " ENVIRONMENT ASAN_OPTIONS=detect_leaks=0")
    endif()
    set(label_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE "${label_file}"
      "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\"${extra})\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${label_file}")
  endif()
endfunction()
