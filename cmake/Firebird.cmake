# The Firebird 3 client library and its object-oriented interface headers.
find_path(FIREBIRD_INCLUDE_DIR firebird/Interface.h PATHS /usr/include)
find_library(FIREBIRD_CLIENT_LIB NAMES fbclient PATHS /usr/lib/x86_64-linux-gnu)
if(NOT FIREBIRD_INCLUDE_DIR OR NOT FIREBIRD_CLIENT_LIB)
  message(FATAL_ERROR "Firebird client headers or library not found; run scripts/install-deps.sh")
endif()
add_library(Firebird::Client UNKNOWN IMPORTED)
set_target_properties(Firebird::Client PROPERTIES
  IMPORTED_LOCATION ${FIREBIRD_CLIENT_LIB}
  INTERFACE_INCLUDE_DIRECTORIES ${FIREBIRD_INCLUDE_DIR})

find_program(FIREBIRD_ISQL NAMES isql-fb isql PATHS /usr/bin REQUIRED)
find_program(FIREBIRD_GBAK NAMES gbak PATHS /usr/bin REQUIRED)
