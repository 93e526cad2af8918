# qh_subsystem(NAME DEPENDS ...): one library per source folder, built from the
# folder's .cpp files (an interface library while the folder has none yet).
function(qh_subsystem name)
  cmake_parse_arguments(QH "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${QH_DEPENDS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${QH_DEPENDS})
  endif()
endfunction()

# qh_test(NAME SOURCES... [LIBS ...] [LABELS ...] [PROPERTIES key value ...]): one GoogleTest
# binary registered with CTest; PROPERTIES go to every test case (e.g. RESOURCE_LOCK xinput).
# Labels: unit (default), x11 (needs the test X server), audio (captured sound devices).
function(qh_test name)
  cmake_parse_arguments(QH "" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  # "unit" tests need no display or sound device and also run under the sanitizers.
  if(NOT QH_LABELS)
    set(QH_LABELS unit)
  endif()
  add_executable(${name} ${QH_SOURCES} ${QH_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${QH_LIBS} qh_test_support GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${QH_LABELS}" ${QH_PROPERTIES})
endfunction()
