# Helpers that keep every folder's CMakeLists.txt to a few lines.

# A folder library: every .cpp of the folder (and its subfolders) in one
# static library named zgeo_<name>, with the repository's src/ and api/
# folders on the include path.
function(zgeo_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(zgeo_${name} STATIC ${sources})
  target_include_directories(zgeo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/api)
  target_link_libraries(zgeo_${name} PUBLIC ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY ZGEO_ENGINE_LIBRARIES zgeo_${name})
endfunction()

# zgeo_threaded_sources(VAR files...): sets VAR to the files that define a
# test suite whose name ends in "MT" or define no test at all (helpers the
# threaded suites may use). An edit of any of the files configures again.
function(zgeo_threaded_sources var)
  set(kept)
  foreach(file ${ARGN})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(STRINGS ${file} threaded REGEX "^TEST(_F|_P)?\\([A-Za-z0-9_]*MT,")
    file(STRINGS ${file} tests REGEX "^TEST(_F|_P)?\\(")
    if(threaded OR NOT tests)
      list(APPEND kept ${file})
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per test folder, each test registered with CTest
# and labelled with the folder's name. Test suites whose names end in "MT"
# run several threads; their label is the folder's name followed by
# "-threads" (a label filter is a regular expression, so "-L common" still
# selects them and "-L threads" selects only them for the ThreadSanitizer run). A folder with such suites passes THREADED, so
# that the target threaded_tests builds its executable. FIXTURES names CTest
# fixtures (set up by tests of the folder's own) that every test requires.
function(zgeo_test_folder name)
  cmake_parse_arguments(ARG "THREADED" "" "DEPENDS;FIXTURES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ZGEO_TESTS_THREADED_ONLY AND ARG_THREADED)
    zgeo_threaded_sources(sources ${sources})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPENDS} zgeo_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE
    ZGEO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZGEO_SHARED_DATA_DIR="${ZGEO_SHARED_DATA_DIR}")
  set(fixture_properties)
  if(ARG_FIXTURES)
    set(fixture_properties FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-*MT.*"
    PROPERTIES LABELS ${name} ${fixture_properties})
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "*MT.*"
    PROPERTIES LABELS "${name}-threads" ${fixture_properties})
  if(NOT TARGET threaded_tests)
    add_custom_target(threaded_tests)
  endif()
  if(ARG_THREADED)
    add_dependencies(threaded_tests test_${name})
  endif()
endfunction()
