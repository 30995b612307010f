# quillon_add_gtest(NAME [GUI] SOURCES a.cpp b.cpp LIBS lib1 lib2)
# One GoogleTest executable, registered with CTest as one test; GUI gives it
# an offscreen GUI application (text layout, painting). Tests run in
# their own temporary folders (the shared main() redirects settings and user
# data folders); QUILLON_TEMPLATE_GDB names the prepared data
# file that database tests copy.
function(quillon_add_gtest name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE ${T_LIBS} quillon_testmain_gui GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} quillon_testmain GTest::gtest)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(${name} datafile_template)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QUILLON_TEMPLATE_GDB=${CMAKE_BINARY_DIR}/bin/template.gdb;QUILLON_BIN_DIR=${CMAKE_BINARY_DIR}/bin;QT_QPA_PLATFORM=offscreen"
    TIMEOUT 600)
endfunction()
