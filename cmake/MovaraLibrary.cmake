# One static library per source folder. Sources are picked up by glob so that
# adding a file never needs an edit here; CONFIGURE_DEPENDS re-runs the glob.
function(movara_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$")
  set(has_cpp FALSE)
  foreach(s ${sources})
    if(s MATCHES "\\.cpp$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(movara_${name} STATIC ${sources})
    target_include_directories(movara_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(movara_${name} PUBLIC ${ARG_DEPS})
  else()
    # A folder that has no code yet still exists as a target so that the
    # dependency graph is the same from the first day.
    add_library(movara_${name} INTERFACE)
    target_include_directories(movara_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(movara_${name} INTERFACE ${ARG_DEPS})
  endif()
  add_library(movara::${name} ALIAS movara_${name})
endfunction()

# One GoogleTest program per test folder; every *_test.cpp in it is compiled in.
function(movara_add_test_program folder)
  cmake_parse_arguments(ARG "WIDGETS" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target movara_${folder}_tests)
  add_executable(${target} ${sources})
  # Folders with widgets (WIDGETS) need a QApplication; the others share a
  # main that creates a QGuiApplication.
  if(ARG_WIDGETS)
    set(test_main movara_widget_test_main)
  else()
    set(test_main movara_test_main)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} ${test_main} movara_test_support GTest::gtest GTest::gmock)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MOVARA_SOURCE_DIR=${PROJECT_SOURCE_DIR};MOVARA_BINARY_DIR=${PROJECT_BINARY_DIR}"
               LABELS ${folder})
endfunction()
