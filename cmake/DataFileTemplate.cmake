# Builds a fresh data file from every subsystem's schema.sql (in dependency
# order), backs it up as bin/New.gbk (what "New Company" restores) and keeps
# the file itself as bin/template.gdb, which tests copy.
set(QUILLON_SCHEMA_FILES "")
foreach(sub IN LISTS QUILLON_SUBSYSTEMS)
  if(EXISTS ${CMAKE_SOURCE_DIR}/src/${sub}/schema.sql)
    list(APPEND QUILLON_SCHEMA_FILES ${CMAKE_SOURCE_DIR}/src/${sub}/schema.sql)
  endif()
endforeach()
# Inserts that subsystems generate at build time (shipped report templates)
# come after all the schemas.
get_property(QUILLON_GENERATED_SCHEMA GLOBAL PROPERTY QUILLON_GENERATED_SCHEMA)
get_property(QUILLON_GENERATED_SCHEMA_TARGETS GLOBAL PROPERTY QUILLON_GENERATED_SCHEMA_TARGETS)
list(APPEND QUILLON_SCHEMA_FILES ${QUILLON_GENERATED_SCHEMA})

set(QUILLON_NEW_GBK ${CMAKE_BINARY_DIR}/bin/New.gbk)
set(QUILLON_TEMPLATE_GDB ${CMAKE_BINARY_DIR}/bin/template.gdb)
add_custom_command(
  OUTPUT ${QUILLON_NEW_GBK} ${QUILLON_TEMPLATE_GDB}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/make-template.sh
          ${FIREBIRD_ISQL} ${FIREBIRD_GBAK} ${QUILLON_TEMPLATE_GDB} ${QUILLON_NEW_GBK}
          ${QUILLON_SCHEMA_FILES}
  DEPENDS ${QUILLON_SCHEMA_FILES} ${CMAKE_SOURCE_DIR}/scripts/make-template.sh
  COMMENT "Building the data-file template New.gbk"
  VERBATIM)
add_custom_target(datafile_template ALL DEPENDS ${QUILLON_NEW_GBK} ${QUILLON_TEMPLATE_GDB})
if(QUILLON_GENERATED_SCHEMA_TARGETS)
  add_dependencies(datafile_template ${QUILLON_GENERATED_SCHEMA_TARGETS})
endif()
